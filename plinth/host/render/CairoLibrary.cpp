// cairo, Pango and fontconfig are loaded when the first sheet is drawn as PDF or PNG (or the
// first font is matched), not when the program starts: with GLib, HarfBuzz, FreeType and
// their own dependencies they are some thirty libraries, which every run of the tool would
// otherwise load and relocate for nothing (about 4 ms a start).
//
// The functions the sheet painters and the font matching call are defined here under the
// libraries' own names and forward to theirs; without a library, CairoProblem() says which
// is missing, the drawing functions do nothing and answer an empty or failed value, and
// fontconfig answers that it could not start.

#include <cairo-pdf.h>
#include <cairo.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <string>

#include "plinth/host/render/CairoSheet.h"

namespace plinth::render {

namespace {

// A library opened once by its file name: either handle is set and problem is empty, or handle is
// null and problem holds a sentence for the user. Nothing closes the handle again, because the
// forwarders below keep function pointers into the library until the program ends.
struct Library {
  void* handle = nullptr;
  std::string problem;

  Library(const char* soname, const char* what) {
    // RTLD_NOW resolves the library's symbols at once, so an unusable installation fails here,
    // where it can be reported, and not in the middle of a sheet. RTLD_LOCAL keeps its symbols out
    // of the lookup for libraries loaded later; they are reached through the handle alone.
    handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle) return;
    // dlerror() gives the text of the last failure and clears it, so it is read once and kept; it
    // may be null, in which case the message ends after the file name.
    const char* why = ::dlerror();
    problem = std::string(what) + " (" + soname + ") could not be loaded" +
              (why ? std::string(": ") + why : std::string());
  }
};

// The static inside the function opens the library on the first call, once even when several
// threads arrive together. A failure is kept as well: a library that could not be opened is not
// tried again in the same run. The three functions below work the same way.
const Library& Cairo() {
  static const Library library("libcairo.so.2", "the drawing library cairo");
  return library;
}
// Serves every pango_ call of this file, also those that belong to the base Pango library, since
// dlsym on a handle searches the library's dependencies too.
const Library& PangoCairo() {
  static const Library library("libpangocairo-1.0.so.0", "the text layout library Pango");
  return library;
}
// Needed for g_object_unref alone, with which the Pango layouts and contexts are released.
const Library& GObject() {
  static const Library library("libgobject-2.0.so.0", "the GLib object library");
  return library;
}
// Left out of CairoProblem(): font matching learns of a missing fontconfig from FcInit answering
// FcFalse.
const Library& Fontconfig() {
  static const Library library("libfontconfig.so.1", "the font library fontconfig");
  return library;
}

// The function `name` of type F in the library, or nullptr without the library.
template <class F>
F Find(const Library& library, const char* name) {
  // dlsym also answers null for a name the library does not have, so a single absent function
  // behaves like a missing library for its own forwarder, while the other forwarders go on
  // working.
  return library.handle ? reinterpret_cast<F>(::dlsym(library.handle, name)) : nullptr;
}

}  // namespace

// Empty when all three drawing libraries are loaded, otherwise the message of the first one
// missing in the order cairo, Pango, GObject. Asking is what loads them, so a caller can find out
// before drawing anything. The answer is worked out once and the reference stays valid until the
// program's statics are destroyed.
const std::string& CairoProblem() {
  static const std::string problem = [] {
    // The list is built before the loop starts, so all three libraries are opened even when the
    // first one already failed.
    for (const Library* library : {&Cairo(), &PangoCairo(), &GObject()})
      if (!library->problem.empty()) return library->problem;
    return std::string();
  }();
  return problem;
}

}  // namespace plinth::render

using plinth::render::Find;

// Forwards a call to the function of the same name in `library`; `otherwise` without it.
#define PLINTH_CALL(library, name, otherwise, ...)                                      \
  static const auto f = Find<decltype(&::name)>(plinth::render::library(), #name);      \
  if (!f) return otherwise;                                                             \
  return f(__VA_ARGS__)
// The same for a function that answers nothing.
#define PLINTH_CALL_VOID(library, name, ...)                                            \
  static const auto f = Find<decltype(&::name)>(plinth::render::library(), #name);      \
  if (f) f(__VA_ARGS__)

extern "C" {

// --- cairo -------------------------------------------------------------------------------

cairo_t* cairo_create(cairo_surface_t* target) { PLINTH_CALL(Cairo, cairo_create, nullptr, target); }
// Each forwarder has its own static pointer, looked up on its first call and reused after that;
// the many path calls of a sheet therefore cost one dlsym per function, not one per call. The
// pointer type is taken from the header's declaration, so the arguments are checked against the
// real signature.
void cairo_destroy(cairo_t* cr) { PLINTH_CALL_VOID(Cairo, cairo_destroy, cr); }
void cairo_save(cairo_t* cr) { PLINTH_CALL_VOID(Cairo, cairo_save, cr); }
void cairo_restore(cairo_t* cr) { PLINTH_CALL_VOID(Cairo, cairo_restore, cr); }
void cairo_set_source_rgb(cairo_t* cr, double red, double green, double blue) {
  PLINTH_CALL_VOID(Cairo, cairo_set_source_rgb, cr, red, green, blue);
}
void cairo_set_source_rgba(cairo_t* cr, double red, double green, double blue, double alpha) {
  PLINTH_CALL_VOID(Cairo, cairo_set_source_rgba, cr, red, green, blue, alpha);
}
void cairo_set_fill_rule(cairo_t* cr, cairo_fill_rule_t fill_rule) {
  PLINTH_CALL_VOID(Cairo, cairo_set_fill_rule, cr, fill_rule);
}
void cairo_set_line_width(cairo_t* cr, double width) { PLINTH_CALL_VOID(Cairo, cairo_set_line_width, cr, width); }
void cairo_set_miter_limit(cairo_t* cr, double limit) { PLINTH_CALL_VOID(Cairo, cairo_set_miter_limit, cr, limit); }
// A null dashes pointer with num_dashes 0 is valid in cairo and sets a solid line.
void cairo_set_dash(cairo_t* cr, const double* dashes, int num_dashes, double offset) {
  PLINTH_CALL_VOID(Cairo, cairo_set_dash, cr, dashes, num_dashes, offset);
}
void cairo_translate(cairo_t* cr, double tx, double ty) { PLINTH_CALL_VOID(Cairo, cairo_translate, cr, tx, ty); }
void cairo_scale(cairo_t* cr, double sx, double sy) { PLINTH_CALL_VOID(Cairo, cairo_scale, cr, sx, sy); }
void cairo_rotate(cairo_t* cr, double angle) { PLINTH_CALL_VOID(Cairo, cairo_rotate, cr, angle); }
void cairo_new_path(cairo_t* cr) { PLINTH_CALL_VOID(Cairo, cairo_new_path, cr); }
void cairo_move_to(cairo_t* cr, double x, double y) { PLINTH_CALL_VOID(Cairo, cairo_move_to, cr, x, y); }
void cairo_line_to(cairo_t* cr, double x, double y) { PLINTH_CALL_VOID(Cairo, cairo_line_to, cr, x, y); }
void cairo_arc(cairo_t* cr, double xc, double yc, double radius, double angle1, double angle2) {
  PLINTH_CALL_VOID(Cairo, cairo_arc, cr, xc, yc, radius, angle1, angle2);
}
void cairo_rectangle(cairo_t* cr, double x, double y, double width, double height) {
  PLINTH_CALL_VOID(Cairo, cairo_rectangle, cr, x, y, width, height);
}
void cairo_close_path(cairo_t* cr) { PLINTH_CALL_VOID(Cairo, cairo_close_path, cr); }
void cairo_paint(cairo_t* cr) { PLINTH_CALL_VOID(Cairo, cairo_paint, cr); }
void cairo_stroke(cairo_t* cr) { PLINTH_CALL_VOID(Cairo, cairo_stroke, cr); }
void cairo_fill(cairo_t* cr) { PLINTH_CALL_VOID(Cairo, cairo_fill, cr); }
void cairo_fill_preserve(cairo_t* cr) { PLINTH_CALL_VOID(Cairo, cairo_fill_preserve, cr); }
void cairo_clip(cairo_t* cr) { PLINTH_CALL_VOID(Cairo, cairo_clip, cr); }
void cairo_show_page(cairo_t* cr) { PLINTH_CALL_VOID(Cairo, cairo_show_page, cr); }

// A null answer may be handed on to the setters and the destroy function below: without cairo they
// do nothing either.
cairo_font_options_t* cairo_font_options_create(void) { PLINTH_CALL(Cairo, cairo_font_options_create, nullptr); }
void cairo_font_options_destroy(cairo_font_options_t* options) {
  PLINTH_CALL_VOID(Cairo, cairo_font_options_destroy, options);
}
void cairo_font_options_set_hint_style(cairo_font_options_t* options, cairo_hint_style_t hint_style) {
  PLINTH_CALL_VOID(Cairo, cairo_font_options_set_hint_style, options, hint_style);
}
void cairo_font_options_set_hint_metrics(cairo_font_options_t* options, cairo_hint_metrics_t hint_metrics) {
  PLINTH_CALL_VOID(Cairo, cairo_font_options_set_hint_metrics, options, hint_metrics);
}

// Without cairo the answer is the loading problem itself, whatever the status. That is how a
// caller that only turns a failed status into text still names the missing library. The pointer
// stays valid because the string behind it is a static.
const char* cairo_status_to_string(cairo_status_t status) {
  PLINTH_CALL(Cairo, cairo_status_to_string, plinth::render::CairoProblem().c_str(), status);
}

// Without cairo the surface is null, and so is the context made from it; the drawing calls then
// pass these nulls to forwarders that do nothing, until a status is asked for.
cairo_surface_t* cairo_image_surface_create(cairo_format_t format, int width, int height) {
  PLINTH_CALL(Cairo, cairo_image_surface_create, nullptr, format, width, height);
}
void cairo_surface_destroy(cairo_surface_t* surface) { PLINTH_CALL_VOID(Cairo, cairo_surface_destroy, surface); }
void cairo_surface_finish(cairo_surface_t* surface) { PLINTH_CALL_VOID(Cairo, cairo_surface_finish, surface); }
void cairo_surface_flush(cairo_surface_t* surface) { PLINTH_CALL_VOID(Cairo, cairo_surface_flush, surface); }
// The fallback must be a failure: with CAIRO_STATUS_SUCCESS a caller would take the empty result
// of a missing library for a finished drawing.
cairo_status_t cairo_surface_status(cairo_surface_t* surface) {
  PLINTH_CALL(Cairo, cairo_surface_status, CAIRO_STATUS_NULL_POINTER, surface);
}
// Without cairo write_func is not called, so whatever closure points to stays as it was and the
// failed status is the only sign.
cairo_status_t cairo_surface_write_to_png_stream(cairo_surface_t* surface, cairo_write_func_t write_func,
                                                 void* closure) {
  PLINTH_CALL(Cairo, cairo_surface_write_to_png_stream, CAIRO_STATUS_NULL_POINTER, surface, write_func, closure);
}

cairo_surface_t* cairo_pdf_surface_create_for_stream(cairo_write_func_t write_func, void* closure,
                                                     double width_in_points, double height_in_points) {
  PLINTH_CALL(Cairo, cairo_pdf_surface_create_for_stream, nullptr, write_func, closure, width_in_points,
              height_in_points);
}
void cairo_pdf_surface_set_size(cairo_surface_t* surface, double width_in_points, double height_in_points) {
  PLINTH_CALL_VOID(Cairo, cairo_pdf_surface_set_size, surface, width_in_points, height_in_points);
}
void cairo_pdf_surface_set_metadata(cairo_surface_t* surface, cairo_pdf_metadata_t metadata, const char* utf8) {
  PLINTH_CALL_VOID(Cairo, cairo_pdf_surface_set_metadata, surface, metadata, utf8);
}
void cairo_pdf_surface_set_page_label(cairo_surface_t* surface, const char* utf8) {
  PLINTH_CALL_VOID(Cairo, cairo_pdf_surface_set_page_label, surface, utf8);
}
// The answer is the number of the new outline entry, usable as parent_id of later ones. The
// fallback 0 equals CAIRO_PDF_OUTLINE_ROOT, the parent of top entries.
int cairo_pdf_surface_add_outline(cairo_surface_t* surface, int parent_id, const char* utf8, const char* link_attribs,
                                  cairo_pdf_outline_flags_t flags) {
  PLINTH_CALL(Cairo, cairo_pdf_surface_add_outline, 0, surface, parent_id, utf8, link_attribs, flags);
}

// --- Pango -------------------------------------------------------------------------------

PangoContext* pango_cairo_create_context(cairo_t* cr) {
  PLINTH_CALL(PangoCairo, pango_cairo_create_context, nullptr, cr);
}
// Has to follow a change of the context's transformation or target, or Pango lays out for the
// earlier state.
void pango_cairo_update_context(cairo_t* cr, PangoContext* context) {
  PLINTH_CALL_VOID(PangoCairo, pango_cairo_update_context, cr, context);
}
void pango_cairo_context_set_resolution(PangoContext* context, double dpi) {
  PLINTH_CALL_VOID(PangoCairo, pango_cairo_context_set_resolution, context, dpi);
}
void pango_cairo_context_set_font_options(PangoContext* context, const cairo_font_options_t* options) {
  PLINTH_CALL_VOID(PangoCairo, pango_cairo_context_set_font_options, context, options);
}
void pango_cairo_show_layout(cairo_t* cr, PangoLayout* layout) {
  PLINTH_CALL_VOID(PangoCairo, pango_cairo_show_layout, cr, layout);
}

void pango_context_set_language(PangoContext* context, PangoLanguage* language) {
  PLINTH_CALL_VOID(PangoCairo, pango_context_set_language, context, language);
}
// When the installed Pango does not have this function the call is dropped without a message, and
// glyph positions keep that Pango's own rounding.
void pango_context_set_round_glyph_positions(PangoContext* context, gboolean round_positions) {
  PLINTH_CALL_VOID(PangoCairo, pango_context_set_round_glyph_positions, context, round_positions);
}
// The language object belongs to Pango and is not freed by the caller.
PangoLanguage* pango_language_from_string(const char* language) {
  PLINTH_CALL(PangoCairo, pango_language_from_string, nullptr, language);
}

PangoFontDescription* pango_font_description_new(void) {
  PLINTH_CALL(PangoCairo, pango_font_description_new, nullptr);
}
// Ends the ownership that pango_font_description_new gave; a layout that was given the description
// keeps its own copy.
void pango_font_description_free(PangoFontDescription* desc) {
  PLINTH_CALL_VOID(PangoCairo, pango_font_description_free, desc);
}
void pango_font_description_set_family(PangoFontDescription* desc, const char* family) {
  PLINTH_CALL_VOID(PangoCairo, pango_font_description_set_family, desc, family);
}
// The size is in Pango units of the device, PANGO_SCALE to one unit, and not in points, so the
// resolution of the context plays no part in it.
void pango_font_description_set_absolute_size(PangoFontDescription* desc, double size) {
  PLINTH_CALL_VOID(PangoCairo, pango_font_description_set_absolute_size, desc, size);
}
void pango_font_description_set_weight(PangoFontDescription* desc, PangoWeight weight) {
  PLINTH_CALL_VOID(PangoCairo, pango_font_description_set_weight, desc, weight);
}
void pango_font_description_set_style(PangoFontDescription* desc, PangoStyle style) {
  PLINTH_CALL_VOID(PangoCairo, pango_font_description_set_style, desc, style);
}

PangoAttrList* pango_attr_list_new(void) { PLINTH_CALL(PangoCairo, pango_attr_list_new, nullptr); }
void pango_attr_list_unref(PangoAttrList* list) { PLINTH_CALL_VOID(PangoCairo, pango_attr_list_unref, list); }
// The list takes over the attribute, which the caller must not free afterwards.
void pango_attr_list_insert(PangoAttrList* list, PangoAttribute* attr) {
  PLINTH_CALL_VOID(PangoCairo, pango_attr_list_insert, list, attr);
}
PangoAttribute* pango_attr_letter_spacing_new(int letter_spacing) {
  PLINTH_CALL(PangoCairo, pango_attr_letter_spacing_new, nullptr, letter_spacing);
}

PangoLayout* pango_layout_new(PangoContext* context) { PLINTH_CALL(PangoCairo, pango_layout_new, nullptr, context); }
void pango_layout_set_font_description(PangoLayout* layout, const PangoFontDescription* desc) {
  PLINTH_CALL_VOID(PangoCairo, pango_layout_set_font_description, layout, desc);
}
void pango_layout_set_attributes(PangoLayout* layout, PangoAttrList* attrs) {
  PLINTH_CALL_VOID(PangoCairo, pango_layout_set_attributes, layout, attrs);
}
void pango_layout_set_text(PangoLayout* layout, const char* text, int length) {
  PLINTH_CALL_VOID(PangoCairo, pango_layout_set_text, layout, text, length);
}
// Without Pango neither rectangle is written, so a caller has to initialise the ones it passes in
// if it reads them regardless.
void pango_layout_get_extents(PangoLayout* layout, PangoRectangle* ink_rect, PangoRectangle* logical_rect) {
  PLINTH_CALL_VOID(PangoCairo, pango_layout_get_extents, layout, ink_rect, logical_rect);
}
int pango_layout_get_baseline(PangoLayout* layout) { PLINTH_CALL(PangoCairo, pango_layout_get_baseline, 0, layout); }

// --- GObject -----------------------------------------------------------------------------

void g_object_unref(gpointer object) { PLINTH_CALL_VOID(GObject, g_object_unref, object); }

// --- fontconfig --------------------------------------------------------------------------

FcBool FcInit(void) { PLINTH_CALL(Fontconfig, FcInit, FcFalse); }
// The pattern belongs to the caller and ends with FcPatternDestroy; null stands for a name that
// could not be parsed as well as for a missing library.
FcPattern* FcNameParse(const FcChar8* name) { PLINTH_CALL(Fontconfig, FcNameParse, nullptr, name); }
void FcPatternDestroy(FcPattern* p) { PLINTH_CALL_VOID(Fontconfig, FcPatternDestroy, p); }
FcBool FcPatternDel(FcPattern* p, const char* object) { PLINTH_CALL(Fontconfig, FcPatternDel, FcFalse, p, object); }
FcBool FcPatternAddString(FcPattern* p, const char* object, const FcChar8* s) {
  PLINTH_CALL(Fontconfig, FcPatternAddString, FcFalse, p, object, s);
}
// On success the string still belongs to the pattern and ends with it. With the fallback
// FcResultNoMatch *s is not written, so the result has to be tested before the string is used.
FcResult FcPatternGetString(const FcPattern* p, const char* object, int n, FcChar8** s) {
  PLINTH_CALL(Fontconfig, FcPatternGetString, FcResultNoMatch, p, object, n, s);
}
FcResult FcPatternGetLangSet(const FcPattern* p, const char* object, int n, FcLangSet** ls) {
  PLINTH_CALL(Fontconfig, FcPatternGetLangSet, FcResultNoMatch, p, object, n, ls);
}
// The fallback says that the language is not covered, so without fontconfig no font appears to
// support it.
FcLangResult FcLangSetHasLang(const FcLangSet* ls, const FcChar8* lang) {
  PLINTH_CALL(Fontconfig, FcLangSetHasLang, FcLangDifferentLang, ls, lang);
}
FcBool FcConfigSubstitute(FcConfig* config, FcPattern* p, FcMatchKind kind) {
  PLINTH_CALL(Fontconfig, FcConfigSubstitute, FcFalse, config, p, kind);
}
void FcDefaultSubstitute(FcPattern* pattern) { PLINTH_CALL_VOID(Fontconfig, FcDefaultSubstitute, pattern); }
// Null without the library, and *result is then left unwritten. A pattern that is returned belongs
// to the caller.
FcPattern* FcFontMatch(FcConfig* config, FcPattern* p, FcResult* result) {
  PLINTH_CALL(Fontconfig, FcFontMatch, nullptr, config, p, result);
}

}  // extern "C"

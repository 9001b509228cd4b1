/*
 * Turns a Document into DXF text, a sequence of group codes and values on alternating lines.
 * WriteDxf makes sure there is a layout and runs a Writer, which first hands out the handles that
 * tables and layouts use to refer to each other, then writes the sections into Tags buffers. The
 * header is written last but placed first, because it needs a hash of the rest and the next free
 * handle. Entities that fail the Finite check are left out of both the output and the extents.
 * Separate helpers fit names, line weights and colours to what DXF accepts.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/dxf/DxfDocument.h"

namespace plinth::dxf {

namespace {

// The usual 256-entry palette (index 0 unused here), 0xRRGGBB.
constexpr std::array<std::uint32_t, 256> kPalette = {
    0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0, 0xFF0000,
    0xFF7F7F, 0xA50000, 0xA55252, 0x7F0000, 0x7F3F3F, 0x4C0000, 0x4C2626, 0x260000, 0x261313, 0xFF3F00, 0xFF9F7F,
    0xA52900, 0xA56752, 0x7F1F00, 0x7F4F3F, 0x4C1300, 0x4C2F26, 0x260900, 0x261713, 0xFF7F00, 0xFFBF7F, 0xA55200,
    0xA57C52, 0x7F3F00, 0x7F5F3F, 0x4C2600, 0x4C3926, 0x261300, 0x261C13, 0xFFBF00, 0xFFDF7F, 0xA57C00, 0xA59152,
    0x7F5F00, 0x7F6F3F, 0x4C3900, 0x4C4226, 0x261C00, 0x262113, 0xFFFF00, 0xFFFF7F, 0xA5A500, 0xA5A552, 0x7F7F00,
    0x7F7F3F, 0x4C4C00, 0x4C4C26, 0x262600, 0x262613, 0xBFFF00, 0xDFFF7F, 0x7CA500, 0x91A552, 0x5F7F00, 0x6F7F3F,
    0x394C00, 0x424C26, 0x1C2600, 0x212613, 0x7FFF00, 0xBFFF7F, 0x52A500, 0x7CA552, 0x3F7F00, 0x5F7F3F, 0x264C00,
    0x394C26, 0x132600, 0x1C2613, 0x3FFF00, 0x9FFF7F, 0x29A500, 0x67A552, 0x1F7F00, 0x4F7F3F, 0x134C00, 0x2F4C26,
    0x092600, 0x172613, 0x00FF00, 0x7FFF7F, 0x00A500, 0x52A552, 0x007F00, 0x3F7F3F, 0x004C00, 0x264C26, 0x002600,
    0x132613, 0x00FF3F, 0x7FFF9F, 0x00A529, 0x52A567, 0x007F1F, 0x3F7F4F, 0x004C13, 0x264C2F, 0x002609, 0x135817,
    0x00FF7F, 0x7FFFBF, 0x00A552, 0x52A57C, 0x007F3F, 0x3F7F5F, 0x004C26, 0x264C39, 0x002613, 0x13581C, 0x00FFBF,
    0x7FFFDF, 0x00A57C, 0x52A591, 0x007F5F, 0x3F7F6F, 0x004C39, 0x264C42, 0x00261C, 0x135858, 0x00FFFF, 0x7FFFFF,
    0x00A5A5, 0x52A5A5, 0x007F7F, 0x3F7F7F, 0x004C4C, 0x264C4C, 0x002626, 0x135858, 0x00BFFF, 0x7FDFFF, 0x007CA5,
    0x5291A5, 0x005F7F, 0x3F6F7F, 0x00394C, 0x26427E, 0x001C26, 0x135858, 0x007FFF, 0x7FBFFF, 0x0052A5, 0x527CA5,
    0x003F7F, 0x3F5F7F, 0x00264C, 0x26397E, 0x001326, 0x131C58, 0x003FFF, 0x7F9FFF, 0x0029A5, 0x5267A5, 0x001F7F,
    0x3F4F7F, 0x00134C, 0x262F7E, 0x000926, 0x131758, 0x0000FF, 0x7F7FFF, 0x0000A5, 0x5252A5, 0x00007F, 0x3F3F7F,
    0x00004C, 0x26267E, 0x000026, 0x131358, 0x3F00FF, 0x9F7FFF, 0x2900A5, 0x6752A5, 0x1F007F, 0x4F3F7F, 0x13004C,
    0x2F267E, 0x090026, 0x171358, 0x7F00FF, 0xBF7FFF, 0x5200A5, 0x7C52A5, 0x3F007F, 0x5F3F7F, 0x26004C, 0x39267E,
    0x130026, 0x1C1358, 0xBF00FF, 0xDF7FFF, 0x7C00A5, 0x9152A5, 0x5F007F, 0x6F3F7F, 0x39004C, 0x42264C, 0x1C0026,
    0x581358, 0xFF00FF, 0xFF7FFF, 0xA500A5, 0xA552A5, 0x7F007F, 0x7F3F7F, 0x4C004C, 0x4C264C, 0x260026, 0x581358,
    0xFF00BF, 0xFF7FDF, 0xA5007C, 0xA55291, 0x7F005F, 0x7F3F6F, 0x4C0039, 0x4C2642, 0x26001C, 0x581358, 0xFF007F,
    0xFF7FBF, 0xA50052, 0xA5527C, 0x7F003F, 0x7F3F5F, 0x4C0026, 0x4C2639, 0x260013, 0x58131C, 0xFF003F, 0xFF7F9F,
    0xA50029, 0xA55267, 0x7F001F, 0x7F3F4F, 0x4C0013, 0x4C262F, 0x260009, 0x581317, 0x000000, 0x656565, 0x666666,
    0x999999, 0xCCCCCC, 0xFFFFFF};

// Hundredths of a millimetre, ascending. SnapLineWeight starts at the first entry, and the order
// decides which of two equally near weights it answers.
constexpr std::array<int, 24> kLineWeights = {0,  5,  9,  13, 15, 18, 20,  25,  30,  35,  40,  50,
                                              53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

// A number in the C locale: the shortest text that reads back as the value rounded to a
// billionth, without exponent, with a decimal point ("10.0"); "-0" is "0.0".
std::string Number(double v) {
  // Rounding removes the noise of binary arithmetic: 0.1 + 0.2 is held as 0.30000000000000004 and
  // comes out as "0.3".
  v = std::round(v * 1e9) / 1e9;
  // Negative zero compares equal to zero, so this assignment drops its sign.
  if (v == 0.0) v = 0.0;
  // Fixed notation of the largest double takes 309 digits and a sign, which fits.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string text(buf, r.ptr);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

// Handles are written in upper-case hexadecimal without leading zeros: 29 gives "1D".
std::string Hex(std::uint32_t h) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", h);
  return buf;
}

bool Finite(const Point2& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// Decides whether an entity is written at all, and asks for more than finite numbers: a polyline
// needs two points, a circle a positive radius, a text some characters and positive sizes.
// WriteEntity and ForPoints both ask here, so the extents cover just the entities that are
// written.
bool Finite(const Entity& e) {
  struct {
    bool operator()(const Line& l) const { return Finite(l.From) && Finite(l.To); }
    bool operator()(const Polyline& p) const {
      return p.Points.size() >= 2 && std::all_of(p.Points.begin(), p.Points.end(), [](const Point2& q) { return Finite(q); });
    }
    bool operator()(const Circle& c) const { return Finite(c.Centre) && std::isfinite(c.Radius) && c.Radius > 0.0; }
    bool operator()(const Hatch& h) const {
      if (h.Loops.empty()) return false;
      // One unusable loop drops the whole hatch, since leaving out a loop would change which areas
      // are filled.
      for (const auto& loop : h.Loops)
        if (loop.size() < 3 || !std::all_of(loop.begin(), loop.end(), [](const Point2& q) { return Finite(q); }))
          return false;
      return true;
    }
    bool operator()(const Text& t) const {
      return !t.String.empty() && Finite(t.At) && std::isfinite(t.Height) && t.Height > 0.0 &&
             std::isfinite(t.WidthFactor) && t.WidthFactor > 0.0 && std::isfinite(t.Rotation);
    }
  } check;
  // A new alternative in Entity does not compile until `check` handles it. The if chains in
  // WriteItem and ForPoints give no such warning and would pass over it silently.
  return std::visit(check, e);
}

// The code points of UTF-8 text; a malformed sequence gives U+FFFD.
std::vector<char32_t> CodePoints(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes the lead byte announces, or -1 for a byte that cannot
    // start a character.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    char32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
    // A sequence cut off by the end of the text fails here, before the loop reads its bytes; for n
    // = -1 the first test stops before the cast.
    bool ok = n >= 0 && i + static_cast<std::size_t>(n) < s.size();
    // Each continuation byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82 and ends as
    // 0x20AC.
    for (int k = 1; ok && k <= n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((d >> 6) != 2) ok = false;
      else cp = (cp << 6) | (d & 0x3F);
    }
    // Only the lead byte is given up, so the bytes after it are read afresh: E2 41 gives U+FFFD
    // and then "A".
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(n) + 1;
  }
  return out;
}

// One character for the ANSI_1252 file: printable ASCII as itself, anything else as
// \U+XXXX (beyond the basic plane U+FFFD, which the form cannot carry).
std::string Unicode(char32_t cp) {
  // "é" (U+00E9) becomes the seven characters \U+00E9. Control characters would take that form as
  // well, so TextValue and MTextPieces deal with them beforehand.
  if (cp >= 0x20 && cp < 0x7F) return std::string(1, static_cast<char>(cp));
  if (cp > 0xFFFF) cp = 0xFFFD;
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\U+%04X", static_cast<unsigned>(cp));
  return buf;
}

// A TEXT value: control characters left out (a tab as a space), a "%" that stands next to
// another written "%%%" so that no "%%" control code arises.
std::string TextValue(std::string_view s) {
  const std::vector<char32_t> cps = CodePoints(s);
  std::string out;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    char32_t cp = cps[i];
    if (cp == '\t') cp = ' ';
    // A line feed is dropped here too; WriteText sends texts with line breaks to MTextPieces
    // instead.
    if (cp < 0x20 || cp == 0x7F) continue;
    // The neighbours are looked up in the source, so both signs of a pair are replaced: "50%"
    // stays as it is, while "%%" becomes six percent signs.
    const bool pair = cp == '%' && ((i > 0 && cps[i - 1] == '%') || (i + 1 < cps.size() && cps[i + 1] == '%'));
    out += pair ? "%%%" : Unicode(cp);
  }
  return out;
}

// The pieces of an MTEXT value, none split: "\\", "\{", "\}" escaped, line breaks as "\P".
std::vector<std::string> MTextPieces(std::string_view s) {
  // Kept as separate pieces so that WriteText can cut its chunks between them. A carriage return
  // is dropped, so "\r\n" gives a single "\P".
  std::vector<std::string> out;
  for (char32_t cp : CodePoints(s)) {
    // Escaping the backslash keeps one in the user's text from starting an MTEXT formatting code.
    if (cp == '\\') out.emplace_back("\\\\");
    else if (cp == '{') out.emplace_back("\\{");
    else if (cp == '}') out.emplace_back("\\}");
    else if (cp == '\n') out.emplace_back("\\P");
    else if (cp == '\t') out.emplace_back(" ");
    else if (cp < 0x20 || cp == 0x7F) continue;
    else out.push_back(Unicode(cp));
  }
  return out;
}

// A string of fixed length from the 64-bit FNV-1a hash, for GUIDs.
std::uint64_t Fnv(std::string_view s, std::uint64_t h = 1469598103934665603ull) {
  // The multiplication wraps at 64 bits, as the hash expects. Passing an earlier result as `h`
  // gives a second, different hash of the same text.
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Lays the two hashes out in the 8-4-4-4-12 form of a GUID, 38 characters with braces. The fixed
// bits 0x4000 and 0x8000 mark version 4 and the usual variant, so a few bits of `a` and `b` are
// not used.
std::string Guid(std::uint64_t a, std::uint64_t b) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(0x4000 | (a & 0x0FFF)),
                static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3FFF)),
                static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return buf;
}

// Collects DXF groups as text, the code on one line and the value on the next. A value must not
// contain a line break, or everything after it would be read with codes and values swapped.
class Tags {
 public:
  void Add(int code, std::string_view value) {
    text_ += std::to_string(code);
    text_ += '\n';
    text_ += value;
    text_ += '\n';
  }
  // A string literal would convert equally well to string_view and to std::string, so without this
  // exact match the call would be ambiguous.
  void Add(int code, const char* value) { Add(code, std::string_view(value)); }
  void Add(int code, const std::string& value) { Add(code, std::string_view(value)); }
  void Int(int code, long long value) { Add(code, std::to_string(value)); }
  void Real(int code, double value) { Add(code, Number(value)); }
  // Y and Z have codes 10 and 20 above that of X: Point(11, p) writes 11, 21 and 31. With `z`
  // false the third group is left out, for places that hold 2D points.
  void Point(int code, const Point2& p, bool z = true) {
    Real(code, p.X);
    Real(code + 10, p.Y);
    if (z) Real(code + 20, 0.0);
  }
  void Handle(int code, std::uint32_t h) { Add(code, Hex(h)); }
  const std::string& Text() const { return text_; }
  void Append(const Tags& other) { text_ += other.text_; }

 private:
  std::string text_;
};

// Fixed handles of the tables and the dictionaries every file has.
enum : std::uint32_t {
  // Numbering starts at 1 because 0 stands for "no owner". kFirstFree has to stay last: it is 29
  // here, and handles given out at run time start there. Inserting a name shifts the handles after
  // it in each file written.
  kLayerTable = 1, kLtypeTable, kAppidTable, kDimstyleTable, kStyleTable, kUcsTable, kViewTable, kVportTable,
  kBlockRecordTable, kRootDict, kGroupDict, kLayoutDict, kPlotSettingsDict, kPlotStyleDict, kPlotStyleNormal,
  kVportActive, kLtypeByBlock, kLtypeByLayer, kLtypeContinuous, kLayer0, kStyleStandard, kAppidAcad, kAppidPlinth,
  kDimstyleStandard, kModelRecord, kModelBlock, kModelEndblk, kModelLayout, kFirstFree
};

// Writes one document once: handles, layout names and extents pile up in the members, so a second
// Write on the same object would add the layouts again. It keeps a reference to the document,
// which must outlive it.
class Writer {
 public:
  explicit Writer(const Document& doc) : doc_(doc) {}

  std::string Write() {
    // Has to come first, because records refer to handles of objects that are written much later,
    // such as a block record to its layout.
    AssignHandles();
    // The model's extents (the origin alone for an empty model).
    bool first = true;
    // Computed before the sections, since both the model's layout object and the header write the
    // extents.
    for (const Entity& e : doc_.Model)
      ForPoints(e, [&](const Point2& p) {
        // The first point replaces the initial origin; otherwise the extents of a drawing far from
        // the origin would stretch back to it.
        if (first) modelMin_ = modelMax_ = p, first = false;
        modelMin_ = {std::min(modelMin_.X, p.X), std::min(modelMin_.Y, p.Y)};
        modelMax_ = {std::max(modelMax_.X, p.X), std::max(modelMax_.Y, p.Y)};
      });
    // Writing these sections draws further handles, so changing their order changes the handle
    // numbers in the output.
    Tags body;
    Classes(body);
    Tables(body);
    Blocks(body);
    Entities(body);
    Objects(body);
    body.Add(0, "EOF");
    Tags head;
    // Only now are the body's hash and the highest handle in use known.
    Header(head, body.Text());
    return head.Text() + body.Text();
  }

 private:
  // What one layout needs for its cross-references. Entries of layouts_ have the same index as
  // doc_.Layouts, and Blocks, Entities and Objects rely on that.
  struct LayoutHandles {
    std::uint32_t Record = 0, Block = 0, Endblk = 0, Layout = 0;
    std::string BlockName, Name;
  };

  std::uint32_t Next() { return next_++; }
  bool R2004() const { return doc_.FileVersion == Version::R2004; }

  void AssignHandles() {
    next_ = kFirstFree;
    // One line type, two layers and a layout get 29, then 30 and 31, then 32 to 35. The maps are
    // keyed by name, so names within each list have to be distinct.
    for (const LineType& lt : doc_.LineTypes) ltypes_[lt.Name] = Next();
    for (const Layer& l : doc_.Layers) layers_[l.Name] = Next();
    // The layout dictionary already has an entry "Model", so a layout of that name becomes "Model
    // (2)".
    std::set<std::string> names{"model"};
    for (std::size_t i = 0; i < doc_.Layouts.size(); ++i) {
      LayoutHandles h;
      h.Record = Next(), h.Block = Next(), h.Endblk = Next(), h.Layout = Next();
      // DXF leaves the first paper space without a number: the names run *Paper_Space,
      // *Paper_Space0, *Paper_Space1.
      h.BlockName = i == 0 ? "*Paper_Space" : "*Paper_Space" + std::to_string(i - 1);
      // Layout names are unique (without regard to case) and never empty.
      std::string base = LayerName(doc_.Layouts[i].Name), name = base;
      auto key = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
      };
      // Tries suffixes until the lower-cased name is new: "Plan", "plan" and "PLAN" become "Plan",
      // "plan (2)" and "PLAN (3)".
      for (int n = 2; !names.insert(key(name)).second; ++n) name = base + " (" + std::to_string(n) + ")";
      h.Name = name;
      layouts_.push_back(h);
    }
  }

  void Header(Tags& t, const std::string& body) {
    // Each variable is its name under group 9 followed by its value, so a call to `var` must be
    // followed directly by the group or point that belongs to it.
    auto var = [&](const char* name) { t.Add(9, name); };
    // Hashing only the body keeps the GUIDs from depending on themselves, as they stand in the
    // header.
    const std::uint64_t a = Fnv(body), b = Fnv(body, a);
    const double x0 = modelMin_.X, y0 = modelMin_.Y, x1 = modelMax_.X, y1 = modelMax_.Y;
    t.Add(0, "SECTION");

    t.Add(2, "HEADER");
    var("$ACADVER"), t.Add(1, R2004() ? "AC1018" : "AC1015");
    var("$ACADMAINTVER"), t.Int(70, R2004() ? 0 : 6);
    var("$DWGCODEPAGE"), t.Add(3, "ANSI_1252");
    var("$INSBASE"), t.Point(10, {});
    var("$EXTMIN"), t.Point(10, {x0, y0});
    var("$EXTMAX"), t.Point(10, {x1, y1});
    var("$LIMMIN"), t.Point(10, {x0, y0}, false);
    var("$LIMMAX"), t.Point(10, {x1, y1}, false);
    var("$LTSCALE"), t.Real(40, 1.0);
    var("$TEXTSTYLE"), t.Add(7, "Standard");
    var("$CLAYER"), t.Add(8, "0");
    var("$CELTYPE"), t.Add(6, "ByLayer");
    var("$CECOLOR"), t.Int(62, 256);
    var("$DIMSTYLE"), t.Add(2, "Standard");
    var("$LUNITS"), t.Int(70, 2);
    // Fixed stamps: the same drawing gives the same bytes.
    var("$TDCREATE"), t.Real(40, 2451545.0);
    var("$TDUPDATE"), t.Real(40, 2451545.0);
    var("$TDINDWG"), t.Real(40, 0.0);
    var("$TDUSRTIMER"), t.Real(40, 0.0);
    // The seed must lie above each handle in the file. That holds because the body is finished and
    // the header takes none itself.
    var("$HANDSEED"), t.Handle(5, next_);
    // 0 opens the drawing on paper and 1 in model space. WriteDxf always supplies a layout, so the
    // fallbacks for an empty list apply only to a Writer used directly.
    var("$TILEMODE"), t.Int(70, doc_.Layouts.empty() ? 1 : 0);
    const double pw = doc_.Layouts.empty() ? 420.0 : doc_.Layouts[0].PaperWidth;
    const double ph = doc_.Layouts.empty() ? 297.0 : doc_.Layouts[0].PaperHeight;
    var("$PLIMMIN"), t.Point(10, {}, false);
    var("$PLIMMAX"), t.Point(10, {pw, ph}, false);
    var("$PSLTSCALE"), t.Int(70, 1);
    var("$MEASUREMENT"), t.Int(70, 1);
    var("$CELWEIGHT"), t.Int(370, -1);
    var("$LWDISPLAY"), t.Int(290, 1);
    var("$INSUNITS"), t.Int(70, 4);
    // Swapping the two hashes gives two different GUIDs without hashing again.
    var("$FINGERPRINTGUID"), t.Add(2, Guid(b, a));
    var("$VERSIONGUID"), t.Add(2, Guid(a, b));
    t.Add(0, "ENDSEC");
  }

  // Declares the object types in the OBJECTS section that are not built into the format. A further
  // such type written there needs its entry here.
  void Classes(Tags& t) {
    t.Add(0, "SECTION");
    t.Add(2, "CLASSES");
    const std::array<std::array<const char*, 2>, 3> classes = {{{"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault"},
                                                                {"ACDBPLACEHOLDER", "AcDbPlaceHolder"},
                                                                {"LAYOUT", "AcDbLayout"}}};
    for (const auto& c : classes) {
      t.Add(0, "CLASS");
      t.Add(1, c[0]);
      t.Add(2, c[1]);
      t.Add(3, "ObjectDBX Classes");
      t.Int(90, 0);
      // Group 91 counts the instances and is written for R2004 only. LAYOUT counts the model as
      // well, so two paper layouts give 3.
      if (R2004()) t.Int(91, std::string_view(c[0]) == "LAYOUT" ? static_cast<long long>(doc_.Layouts.size() + 1)
                                                                : 1);
      t.Int(280, 0);
      t.Int(281, 0);
    }
    t.Add(0, "ENDSEC");
  }

  // Opens a table without closing it; the caller adds the records and ENDTAB. `count` is the
  // number of records that follow and has to change along with them.
  static void TableHead(Tags& t, const char* name, std::uint32_t h, std::size_t count) {
    t.Add(0, "TABLE");
    t.Add(2, name);
    t.Handle(5, h);
    t.Handle(330, 0);
    t.Add(100, "AcDbSymbolTable");
    t.Int(70, static_cast<long long>(count));
  }
  // The start common to all table records. `handleCode` exists for DIMSTYLE, which carries its
  // handle under 105 instead of 5.
  static void Record(Tags& t, const char* type, const char* subclass, std::uint32_t h, std::uint32_t table,
                     int handleCode = 5) {
    t.Add(0, type);
    t.Handle(handleCode, h);
    t.Handle(330, table);
    t.Add(100, "AcDbSymbolTableRecord");
    t.Add(100, subclass);
  }

  void LineTypeRecord(Tags& t, std::uint32_t h, const std::string& name, const std::string& description,
                      const std::vector<double>& pattern) {
    Record(t, "LTYPE", "AcDbLinetypeTableRecord", h, kLtypeTable);
    t.Add(2, name);
    t.Int(70, 0);
    t.Add(3, TextValue(description));
    t.Int(72, 65);
    t.Int(73, static_cast<long long>(pattern.size()));
    // The pattern length counts dashes and gaps alike: {6, -3} gives two elements and a length of
    // 9.0.
    double total = 0.0;
    for (double d : pattern) total += std::fabs(d);
    t.Real(40, total);
    for (double d : pattern) {
      t.Real(49, d);
      t.Int(74, 0);
    }
  }

  void LayerRecord(Tags& t, std::uint32_t h, const Layer& l) {
    Record(t, "LAYER", "AcDbLayerTableRecord", h, kLayerTable);
    t.Add(2, l.Name);
    t.Int(70, l.Frozen ? 1 : 0);
    // A negative colour would mean a layer that is switched off, and 0 and 256 are not colours of
    // their own, so the number is kept within 1 to 255.
    t.Int(62, std::clamp(l.Aci, 1, 255));
    if (R2004() && l.TrueColor) t.Int(420, static_cast<long long>(*l.TrueColor & 0xFFFFFF));
    t.Add(6, l.LineType.empty() ? "Continuous" : l.LineType);
    // Plotting is the default, so the group appears only to turn it off.
    if (!l.Plot) t.Int(290, 0);
    t.Int(370, l.LineWeight);
    // Refers to the placeholder object that Objects writes under this handle.
    t.Handle(390, kPlotStyleNormal);
  }

  // Writes the tables that entities refer to by name or handle. The counts given to TableHead
  // include the fixed records, such as the three built-in line types.
  void Tables(Tags& t) {
    t.Add(0, "SECTION");
    t.Add(2, "TABLES");

    TableHead(t, "VPORT", kVportTable, 1);
    Record(t, "VPORT", "AcDbViewportTableRecord", kVportActive, kVportTable);
    t.Add(2, "*Active");
    t.Int(70, 0);
    t.Point(10, {0, 0}, false);
    t.Point(11, {1, 1}, false);
    t.Point(12, {0, 0}, false);
    t.Point(13, {0, 0}, false);
    t.Point(14, {10, 10}, false);
    t.Point(15, {10, 10}, false);
    t.Real(16, 0), t.Real(26, 0), t.Real(36, 1);
    t.Real(17, 0), t.Real(27, 0), t.Real(37, 0);
    t.Real(40, 1000), t.Real(41, 1.34), t.Real(42, 50), t.Real(43, 0), t.Real(44, 0), t.Real(50, 0), t.Real(51, 0);
    t.Int(71, 0), t.Int(72, 1000), t.Int(73, 1), t.Int(74, 3), t.Int(75, 0), t.Int(76, 0), t.Int(77, 0), t.Int(78, 0);
    t.Int(281, 0), t.Int(65, 0), t.Real(146, 0);
    t.Add(0, "ENDTAB");

    TableHead(t, "LTYPE", kLtypeTable, 3 + doc_.LineTypes.size());
    LineTypeRecord(t, kLtypeByBlock, "ByBlock", "", {});
    LineTypeRecord(t, kLtypeByLayer, "ByLayer", "", {});
    LineTypeRecord(t, kLtypeContinuous, "Continuous", "Solid line", {});
    for (const LineType& lt : doc_.LineTypes) LineTypeRecord(t, ltypes_[lt.Name], lt.Name, lt.Description, lt.Pattern);
    t.Add(0, "ENDTAB");

    TableHead(t, "LAYER", kLayerTable, 1 + doc_.Layers.size());
    // Layer "0" is always written, with the defaults of Layer; doc_.Layers holds the others.
    Layer zero;
    zero.Name = "0";
    LayerRecord(t, kLayer0, zero);
    for (const Layer& l : doc_.Layers) LayerRecord(t, layers_[l.Name], l);
    t.Add(0, "ENDTAB");

    TableHead(t, "STYLE", kStyleTable, 1);
    Record(t, "STYLE", "AcDbTextStyleTableRecord", kStyleStandard, kStyleTable);
    t.Add(2, "Standard");
    t.Int(70, 0);
    t.Real(40, 0), t.Real(41, 1), t.Real(50, 0);
    t.Int(71, 0);
    t.Real(42, 2.5);
    t.Add(3, doc_.Font);
    t.Add(4, "");
    // The font family has no group of its own in a STYLE record, so it travels as extended data of
    // the application ACAD.
    t.Add(1001, "ACAD");
    t.Add(1000, doc_.FontFamily);
    t.Int(1071, 0);
    t.Add(0, "ENDTAB");

    TableHead(t, "VIEW", kViewTable, 0);
    t.Add(0, "ENDTAB");
    TableHead(t, "UCS", kUcsTable, 0);
    t.Add(0, "ENDTAB");

    // Extended data may only name registered applications: ACAD is used by the text style above
    // and PLINTH by Xdata.
    TableHead(t, "APPID", kAppidTable, 2);
    Record(t, "APPID", "AcDbRegAppTableRecord", kAppidAcad, kAppidTable);
    t.Add(2, "ACAD");
    t.Int(70, 0);
    Record(t, "APPID", "AcDbRegAppTableRecord", kAppidPlinth, kAppidTable);
    t.Add(2, "PLINTH");
    t.Int(70, 0);
    t.Add(0, "ENDTAB");

    TableHead(t, "DIMSTYLE", kDimstyleTable, 1);
    // This table carries a second subclass marker, unlike the other tables.
    t.Add(100, "AcDbDimStyleTable");
    Record(t, "DIMSTYLE", "AcDbDimStyleTableRecord", kDimstyleStandard, kDimstyleTable, 105);
    t.Add(2, "Standard");
    t.Int(70, 0);
    // The usual metric defaults, written out so that readers need not fill them in.
    t.Add(3, "");
    t.Add(4, "");
    // Real and integer values are in separate lists because Real always writes a decimal point and
    // Int never does.
    for (const auto& [code, value] : std::initializer_list<std::pair<int, double>>{
             {40, 1.0}, {41, 2.5}, {42, 0.625}, {43, 3.75}, {44, 1.25}, {45, 0.0}, {46, 0.0}, {47, 0.0},
             {48, 0.0}, {140, 2.5}, {141, 2.5}, {142, 0.0}, {143, 0.03937007874}, {144, 1.0}, {145, 0.0},
             {146, 1.0}, {147, 0.625}, {148, 0.0}})
      t.Real(code, value);
    for (const auto& [code, value] : std::initializer_list<std::pair<int, int>>{
             {71, 0},  {72, 0},  {73, 0},  {74, 0},  {75, 0},  {76, 0},  {77, 1},  {78, 8},  {79, 3},
             {170, 0}, {171, 3}, {172, 1}, {173, 0}, {174, 0}, {175, 0}, {176, 0}, {177, 0}, {178, 0},
             {179, 2}, {271, 2}, {272, 2}, {273, 2}, {274, 3}, {275, 0}, {276, 0}, {277, 2}, {278, 44},
             {279, 0}, {280, 0}, {281, 0}, {282, 0}, {283, 0}, {284, 8}, {285, 0}, {286, 0}, {288, 0},
             {289, 3}, {371, -2}, {372, -2}})
      t.Int(code, value);
    t.Add(0, "ENDTAB");

    TableHead(t, "BLOCK_RECORD", kBlockRecordTable, 1 + layouts_.size());
    Record(t, "BLOCK_RECORD", "AcDbBlockTableRecord", kModelRecord, kBlockRecordTable);
    t.Add(2, "*Model_Space");
    // Links the block record to its layout; LayoutObject writes the opposite link, and the two
    // have to agree.
    t.Handle(340, kModelLayout);
    for (const LayoutHandles& h : layouts_) {
      Record(t, "BLOCK_RECORD", "AcDbBlockTableRecord", h.Record, kBlockRecordTable);
      t.Add(2, h.BlockName);
      t.Handle(340, h.Layout);
    }
    t.Add(0, "ENDTAB");
    t.Add(0, "ENDSEC");
  }

  // Writes the BLOCK and ENDBLK of one space, both owned by its block record. `content` is null
  // where the entities stand in the ENTITIES section instead.
  void BlockPair(Tags& t, std::uint32_t record, std::uint32_t block, std::uint32_t endblk, const std::string& name,
                 const Tags* content) {
    t.Add(0, "BLOCK");
    t.Handle(5, block);
    t.Handle(330, record);
    t.Add(100, "AcDbEntity");
    t.Add(8, "0");
    t.Add(100, "AcDbBlockBegin");
    t.Add(2, name);
    t.Int(70, 0);
    t.Point(10, {});
    t.Add(3, name);
    t.Add(1, "");
    if (content) t.Append(*content);
    t.Add(0, "ENDBLK");
    t.Handle(5, endblk);
    t.Handle(330, record);
    t.Add(100, "AcDbEntity");
    t.Add(8, "0");
    t.Add(100, "AcDbBlockEnd");
  }

  void Blocks(Tags& t) {
    t.Add(0, "SECTION");
    t.Add(2, "BLOCKS");
    BlockPair(t, kModelRecord, kModelBlock, kModelEndblk, "*Model_Space", nullptr);
    for (std::size_t i = 0; i < layouts_.size(); ++i) {
      const LayoutHandles& h = layouts_[i];
      // DXF keeps the entities of model space and of the first paper space in ENTITIES, and those
      // of further layouts inside their blocks. Entities follows the same split; changing one
      // alone would write a layout twice or not at all.
      if (i == 0) {
        BlockPair(t, h.Record, h.Block, h.Endblk, h.BlockName, nullptr);
      } else {
        Tags content;
        PaperContent(content, doc_.Layouts[i], h.Record);
        BlockPair(t, h.Record, h.Block, h.Endblk, h.BlockName, &content);
      }
    }
    t.Add(0, "ENDSEC");
  }

  void Entities(Tags& t) {
    t.Add(0, "SECTION");
    t.Add(2, "ENTITIES");
    for (const Entity& e : doc_.Model) WriteEntity(t, e, kModelRecord, false);
    if (!layouts_.empty()) PaperContent(t, doc_.Layouts[0], layouts_[0].Record);
    t.Add(0, "ENDSEC");
  }

  // One layout's paper: the paper-space viewport (ID 1), its viewports (each with its clip
  // outline), then its entities.
  void PaperContent(Tags& t, const Layout& layout, std::uint32_t owner) {
    // Viewport 1 stands for the sheet itself at scale 1:1. A 420 x 297 paper gives the centre
    // (210, 148.5) and a view height of 297.
    Viewport sheet;
    sheet.Centre = {layout.PaperWidth / 2, layout.PaperHeight / 2};
    sheet.Width = layout.PaperWidth;
    sheet.Height = layout.PaperHeight;
    sheet.ViewCentre = sheet.Centre;
    sheet.ViewHeight = layout.PaperHeight;
    WriteViewport(t, sheet, 1, owner);
    int id = 2;
    for (const Viewport& v : layout.Viewports) {
      // Written as !(x > 0) so that NaN is refused along with zero and negative sizes. A skipped
      // viewport uses up no ID, so those written are numbered 2, 3 and so on without gaps.
      if (!Finite(v.Centre) || !Finite(v.ViewCentre) || !(v.Width > 0) || !(v.Height > 0) || !(v.ViewHeight > 0) ||
          !std::isfinite(v.Width) || !std::isfinite(v.Height) || !std::isfinite(v.ViewHeight))
        continue;
      WriteViewport(t, v, id++, owner);
    }
    for (const Entity& e : layout.Entities) WriteEntity(t, e, owner, true);
  }

  void WriteViewport(Tags& t, const Viewport& v, int id, std::uint32_t owner) {
    const std::uint32_t h = Next();
    // An outline with fewer than three points or with a coordinate that is not finite is ignored,
    // and the viewport keeps its plain rectangle.
    const bool clipped = v.Clip.size() >= 3 &&
                         std::all_of(v.Clip.begin(), v.Clip.end(), [](const Point2& p) { return Finite(p); });
    // Taken in advance, because the viewport names its clip outline in group 340 before that
    // outline is written.
    const std::uint32_t clip = clipped ? Next() : 0;
    t.Add(0, "VIEWPORT");
    t.Handle(5, h);
    t.Handle(330, owner);
    t.Add(100, "AcDbEntity");
    t.Int(67, 1);
    t.Add(8, v.Layer);
    t.Add(100, "AcDbViewport");
    t.Point(10, v.Centre);
    t.Real(40, v.Width);
    t.Real(41, v.Height);
    t.Int(68, id);
    t.Int(69, id);
    t.Point(12, v.ViewCentre, false);
    t.Point(13, {}, false);
    t.Point(14, {10, 10}, false);
    t.Point(15, {10, 10}, false);
    t.Real(16, 0), t.Real(26, 0), t.Real(36, 1);
    t.Real(17, 0), t.Real(27, 0), t.Real(37, 0);
    t.Real(42, 50), t.Real(43, 0), t.Real(44, 0);
    // Together with the paper height this sets the scale: a Height of 100 showing a ViewHeight of
    // 5000 is 1:50.
    t.Real(45, v.ViewHeight);
    t.Real(50, 0), t.Real(51, 0);
    t.Int(72, 100);
    // The set removes repeated names and puts the handles in a fixed order. Names without an entry
    // in layers_ are passed over.
    std::set<std::uint32_t> frozen;
    for (const std::string& name : v.FrozenLayers)
      if (auto it = layers_.find(name); it != layers_.end()) frozen.insert(it->second);
    for (std::uint32_t f : frozen) t.Handle(331, f);
    // Flag bits: 0x4000 locks the scale and 0x10000 turns on the clip outline, so a locked and
    // clipped viewport has 81920.
    t.Int(90, (v.Locked ? 0x4000 : 0) | (clipped ? 0x10000 : 0));
    if (clipped) t.Handle(340, clip);
    t.Add(1, "");
    t.Int(281, 0);
    t.Int(71, 0);
    t.Int(74, 0);
    t.Point(110, {}), t.Point(111, {1, 0}), t.Point(112, {0, 1});
    t.Int(79, 0);
    t.Real(146, 0);
    if (!clipped) return;
    t.Add(0, "LWPOLYLINE");
    t.Handle(5, clip);
    // The reactor points back from the outline to the viewport, the counterpart of group 340
    // above.
    t.Add(102, "{ACAD_REACTORS");
    t.Handle(330, h);
    t.Add(102, "}");
    t.Handle(330, owner);
    t.Add(100, "AcDbEntity");
    t.Int(67, 1);
    t.Add(8, v.Layer);
    t.Add(100, "AcDbPolyline");
    t.Int(90, static_cast<long long>(v.Clip.size()));
    // Closed, so the last point joins the first without being repeated.
    t.Int(70, 1);
    for (const Point2& p : v.Clip) t.Point(10, p, false);
  }

  // Opens an entity with the groups shared by all types and takes its handle, so it has to be
  // called exactly once for each entity.
  void Common(Tags& t, const char* type, const Look& pen, std::uint32_t owner, bool paper) {
    t.Add(0, type);
    t.Handle(5, Next());
    t.Handle(330, owner);
    t.Add(100, "AcDbEntity");
    if (paper) t.Int(67, 1);
    t.Add(8, pen.Layer.empty() ? std::string("0") : pen.Layer);
    // A missing group means "by layer", so the defaults "", 256 and -1 write nothing. Other colour
    // numbers are kept within 0 to 256.
    if (!pen.LineType.empty()) t.Add(6, pen.LineType);
    if (pen.Aci != 256) t.Int(62, std::clamp(pen.Aci, 0, 256));
    if (pen.LineWeight != -1) t.Int(370, pen.LineWeight);
    // Written beside the ACI, not in its place. The mask drops anything above the 24 colour bits.
    if (R2004() && pen.TrueColor) t.Int(420, static_cast<long long>(*pen.TrueColor & 0xFFFFFF));
  }

  // The PLINTH extended data naming the entity drawn, at the end of a DXF entity.
  static void Xdata(Tags& t, const Look& pen) {
    // Entity ID 0 means the entity was drawn for none, and no data is attached.
    if (pen.EntityID == 0) return;
    t.Add(1001, "PLINTH");
    // The three values share one group code, so a reader can tell them apart only by their order.
    t.Int(1071, pen.ViewportID);
    t.Int(1071, pen.EntityID);
    t.Int(1071, pen.ExternalID);
  }

  // Skips an unusable entity before it takes a handle. Xdata runs after WriteItem because extended
  // data has to close the entity.
  void WriteEntity(Tags& t, const Entity& e, std::uint32_t owner, bool paper) {
    if (!Finite(e)) return;
    std::visit([&](const auto& item) { WriteItem(t, e, owner, paper); Xdata(t, item.Pen); }, e);
  }

  void WriteItem(Tags& t, const Entity& e, std::uint32_t owner, bool paper) {
    if (const auto* l = std::get_if<Line>(&e)) {
      Common(t, "LINE", l->Pen, owner, paper);
      t.Add(100, "AcDbLine");
      t.Point(10, l->From);
      t.Point(11, l->To);
    } else if (const auto* p = std::get_if<Polyline>(&e)) {
      Common(t, "LWPOLYLINE", p->Pen, owner, paper);
      t.Add(100, "AcDbPolyline");
      // The vertex count must match the points that follow, as it does for the loops of a hatch.
      t.Int(90, static_cast<long long>(p->Points.size()));
      t.Int(70, p->Closed ? 1 : 0);
      for (const Point2& q : p->Points) t.Point(10, q, false);
    } else if (const auto* c = std::get_if<Circle>(&e)) {
      Common(t, "CIRCLE", c->Pen, owner, paper);
      t.Add(100, "AcDbCircle");
      t.Point(10, c->Centre);
      t.Real(40, c->Radius);
    } else if (const auto* h = std::get_if<Hatch>(&e)) {
      Common(t, "HATCH", h->Pen, owner, paper);
      t.Add(100, "AcDbHatch");
      // This point belongs to the hatch plane, not to the outline; its Z would be the elevation.
      t.Point(10, {});
      t.Real(210, 0), t.Real(220, 0), t.Real(230, 1);
      t.Add(2, "SOLID");
      t.Int(70, 1);
      t.Int(71, 0);
      t.Int(91, static_cast<long long>(h->Loops.size()));
      for (const auto& loop : h->Loops) {
        // Each loop is a closed polyline path without arcs, followed by 0 source objects, so the
        // fill does not depend on other entities.
        t.Int(92, 2);
        t.Int(72, 0);
        t.Int(73, 1);
        t.Int(93, static_cast<long long>(loop.size()));
        for (const Point2& q : loop) t.Point(10, q, false);
        t.Int(97, 0);
      }
      // Style 0 fills by odd parity: a loop inside another one becomes a hole.
      t.Int(75, 0);
      t.Int(76, 1);
      t.Int(98, 0);
    } else if (const auto* x = std::get_if<Text>(&e)) {
      WriteText(t, *x, owner, paper);
    }
  }

  void WriteText(Tags& t, const Text& x, std::uint32_t owner, bool paper) {
    // Both values index kAttachment further down, so they are forced into 0 to 2 first.
    const int h = std::clamp(x.Horizontal, 0, 2), v = std::clamp(x.Vertical, 0, 2);
    if (x.String.find('\n') == std::string::npos) {
      Common(t, "TEXT", x.Pen, owner, paper);
      t.Add(100, "AcDbText");
      t.Point(10, x.At);
      t.Real(40, x.Height);
      t.Add(1, TextValue(x.String));
      // Compared as written text, so a rotation that rounds to 0.0, such as 1e-12, counts as none;
      // the width factor is treated likewise.
      if (Number(x.Rotation) != "0.0") t.Real(50, x.Rotation);
      if (Number(x.WidthFactor) != "1.0") t.Real(41, x.WidthFactor);
      if (h != 0) t.Int(72, h);
      // With any alignment but left on the baseline, readers place the text by this second point
      // and not by group 10.
      if (h != 0 || v != 0) t.Point(11, x.At);
      // The marker appears twice in a TEXT on purpose: the vertical alignment belongs to the
      // second part.
      t.Add(100, "AcDbText");
      // DXF uses 1 for bottom, which Text does not offer, so middle becomes 2 and top becomes 3.
      if (v != 0) t.Int(73, v == 1 ? 2 : 3);
      return;
    }
    Common(t, "MTEXT", x.Pen, owner, paper);
    t.Add(100, "AcDbMText");
    t.Point(10, x.At);
    t.Real(40, x.Height);
    // A reference width of 0 means no wrapping, so lines break only at "\P".
    t.Real(41, 0);
    // Rows follow Vertical and columns Horizontal: top left (2, 0) gives 1 and baseline right (0,
    // 2) gives 9.
    static constexpr int kAttachment[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    t.Int(71, kAttachment[v][h]);
    // Chunks of at most 250 characters, never splitting an escape.
    // A width ratio other than 1 as the inline width code, which MTEXT has no group for.
    std::vector<std::string> chunks{Number(x.WidthFactor) == "1.0" ? "" : "\\W" + Number(x.WidthFactor) + ";"};
    for (const std::string& piece : MTextPieces(x.String)) {
      // A piece that does not fit moves whole to the next chunk: 245 characters and a
      // seven-character \U+00E9 would make 252, so the escape starts a new one.
      if (chunks.back().size() + piece.size() > 250) chunks.emplace_back();
      chunks.back() += piece;
    }
    // All chunks but the last go out as group 3 and the last as group 1: 600 plain characters give
    // 250 and 250 under 3, then 100 under 1. The list starts with one chunk, so back() is always
    // valid.
    for (std::size_t i = 0; i + 1 < chunks.size(); ++i) t.Add(3, chunks[i]);
    t.Add(1, chunks.back());
    if (Number(x.Rotation) != "0.0") t.Real(50, x.Rotation);
  }

  // Writes names and handles in pairs and nothing to close the object, so a caller can append
  // groups, as Objects does for the plot style dictionary.
  static void Dictionary(Tags& t, const char* type, std::uint32_t h, std::uint32_t owner,
                         const std::vector<std::pair<std::string, std::uint32_t>>& entries) {
    t.Add(0, type);
    t.Handle(5, h);
    t.Handle(330, owner);
    t.Add(100, "AcDbDictionary");
    t.Int(281, 1);
    for (const auto& [name, handle] : entries) {
      t.Add(3, name);
      t.Handle(350, handle);
    }
  }

  // A layout's plot settings and layout data: its paper (for the model a placeholder), its
  // limits and extents from `low` to `high`.
  void LayoutObject(Tags& t, std::uint32_t h, std::uint32_t record, const std::string& name, int tab, double width,
                    double height, bool model, const Point2& low, const Point2& high) {
    // One object holds two parts, the plot settings and then the layout. Codes such as 70 and 76
    // occur in both with different meanings, so groups must stay on their side of the AcDbLayout
    // marker.
    t.Add(0, "LAYOUT");
    t.Handle(5, h);
    t.Handle(330, kLayoutDict);
    t.Add(100, "AcDbPlotSettings");
    t.Add(1, "");
    t.Add(2, "none_device");
    char paper[96];
    // A 420 x 297 sheet is called USER_(420.0_x_297.0_MM); the model's name is left empty.
    std::snprintf(paper, sizeof paper, "USER_(%s_x_%s_MM)", Number(width).c_str(), Number(height).c_str());
    t.Add(4, model ? "" : paper);
    t.Add(6, "");
    t.Real(40, 0), t.Real(41, 0), t.Real(42, 0), t.Real(43, 0);
    t.Real(44, width), t.Real(45, height);
    t.Real(46, 0), t.Real(47, 0), t.Real(48, 0), t.Real(49, 0);
    t.Real(140, 0), t.Real(141, 0), t.Real(142, 1), t.Real(143, 1);
    // The flag 1024 marks the settings as those of the model tab.
    t.Int(70, model ? 1024 : 0);
    t.Int(72, 1);
    t.Int(73, 0);
    t.Int(74, 5);
    t.Add(7, "");
    t.Int(75, 16);
    t.Int(76, 0);
    t.Int(77, 2);
    t.Int(78, 300);
    t.Real(147, 1), t.Real(148, 0), t.Real(149, 0);
    t.Add(100, "AcDbLayout");
    t.Add(1, name);
    t.Int(70, 1);
    t.Int(71, tab);
    t.Point(10, low, false);
    t.Point(11, high, false);
    t.Point(12, {});
    t.Point(14, low);
    t.Point(15, high);
    t.Real(146, 0);
    t.Point(13, {});
    t.Point(16, {1, 0});
    t.Point(17, {0, 1});
    t.Int(76, 1);
    // The block record whose contents this layout shows. The earlier 330 named the owning
    // dictionary, so the two are told apart by position.
    t.Handle(330, record);
  }

  void Objects(Tags& t) {
    t.Add(0, "SECTION");
    t.Add(2, "OBJECTS");
    // The root dictionary has to be the first object of the section, since readers find the others
    // through it.
    Dictionary(t, "DICTIONARY", kRootDict, 0,
               {{"ACAD_GROUP", kGroupDict},
                {"ACAD_LAYOUT", kLayoutDict},
                {"ACAD_PLOTSETTINGS", kPlotSettingsDict},
                {"ACAD_PLOTSTYLENAME", kPlotStyleDict}});
    Dictionary(t, "DICTIONARY", kGroupDict, kRootDict, {});
    // Uses the unique names from AssignHandles, because keys in a dictionary must not repeat;
    // LayoutObject is given the same names.
    std::vector<std::pair<std::string, std::uint32_t>> entries{{"Model", kModelLayout}};
    for (const LayoutHandles& h : layouts_) entries.emplace_back(h.Name, h.Layout);
    Dictionary(t, "DICTIONARY", kLayoutDict, kRootDict, entries);
    Dictionary(t, "DICTIONARY", kPlotSettingsDict, kRootDict, {});
    Dictionary(t, "ACDBDICTIONARYWDFLT", kPlotStyleDict, kRootDict, {{"Normal", kPlotStyleNormal}});
    // These two groups complete the dictionary opened just above, so nothing may come in between.
    t.Add(100, "AcDbDictionaryWithDefault");
    t.Handle(340, kPlotStyleNormal);
    t.Add(0, "ACDBPLACEHOLDER");
    t.Handle(5, kPlotStyleNormal);
    t.Handle(330, kPlotStyleDict);
    // The model takes tab 0 and the drawing's extents; paper layouts follow from tab 1 with
    // extents from the origin to their paper size.
    LayoutObject(t, kModelLayout, kModelRecord, "Model", 0, 420.0, 297.0, true, modelMin_, modelMax_);
    for (std::size_t i = 0; i < layouts_.size(); ++i) {
      const double w = doc_.Layouts[i].PaperWidth, h = doc_.Layouts[i].PaperHeight;
      LayoutObject(t, layouts_[i].Layout, layouts_[i].Record, layouts_[i].Name, static_cast<int>(i + 1), w, h, false,
                   {}, {w, h});
    }
    t.Add(0, "ENDSEC");
  }

  // Calls `f` with points that span the entity's extents, and with none for an entity that is not
  // written.
  template <class F>
  static void ForPoints(const Entity& e, F&& f) {
    if (!Finite(e)) return;
    if (const auto* l = std::get_if<Line>(&e)) f(l->From), f(l->To);
    else if (const auto* p = std::get_if<Polyline>(&e)) for (const Point2& q : p->Points) f(q);
    else if (const auto* c = std::get_if<Circle>(&e)) {
      // Two opposite corners of the bounding square are enough for a minimum and maximum: centre
      // (10, 10) and radius 5 give (5, 5) and (15, 15).
      f({c->Centre.X - c->Radius, c->Centre.Y - c->Radius});
      f({c->Centre.X + c->Radius, c->Centre.Y + c->Radius});
    } else if (const auto* h = std::get_if<Hatch>(&e)) {
      for (const auto& loop : h->Loops)
        for (const Point2& q : loop) f(q);
    } else if (const auto* x = std::get_if<Text>(&e)) {
      // Only the insertion point counts, as the width of the text depends on the font.
      f(x->At);
    }
  }

  const Document& doc_;
  std::uint32_t next_ = kFirstFree;
  std::map<std::string, std::uint32_t> ltypes_, layers_;
  std::vector<LayoutHandles> layouts_;
  Point2 modelMin_, modelMax_;
};

}  // namespace

// Works byte by byte and leaves bytes from 0x80 up alone, so UTF-8 letters survive: "A/B:1"
// becomes "A_B_1". The Writer applies it to layout names only; layer names are written as given,
// so a layer and the entities on it need the same cleaned name beforehand.
std::string LayerName(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    const bool bad = c < 0x20 || c == 0x7F || std::string_view("<>/\\\":;?*|=`").find(static_cast<char>(c)) !=
                                                  std::string_view::npos;
    out += bad ? '_' : static_cast<char>(c);
  }
  return out.empty() ? "_" : out;
}

// 0.33 mm is 33 hundredths, two from 35 and three from 30, so it gives 35. Of two equally near
// weights the smaller stays: 0.45 gives 40. Values outside the range end at 0 or 211, and a value
// that is not finite counts as 0.
int SnapLineWeight(double millimetres) {
  const double hundredths = std::isfinite(millimetres) ? millimetres * 100.0 : 0.0;
  int best = kLineWeights[0];
  for (int w : kLineWeights)
    if (std::fabs(w - hundredths) < std::fabs(best - hundredths)) best = w;
  return best;
}

// Compares squared distances in RGB, starting at index 1 because 0 is no colour of its own. On a
// tie the lower index stays, so pure red gives 1 although entry 10 has the same value.
int NearestAci(std::uint32_t rgb) {
  // Answers a signed int, so that the differences below can be negative instead of wrapping.
  auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  int best = 1;
  long bestDistance = -1;
  for (int i = 1; i < 256; ++i) {
    const long dr = channel(rgb, 16) - channel(kPalette[static_cast<std::size_t>(i)], 16);
    const long dg = channel(rgb, 8) - channel(kPalette[static_cast<std::size_t>(i)], 8);
    const long db = channel(rgb, 0) - channel(kPalette[static_cast<std::size_t>(i)], 0);
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

std::string WriteDxf(const Document& document) {
  if (!document.Layouts.empty()) return Writer(document).Write();
  // A DXF file always has a paper space: an empty A3 layout stands in for none.
  Document withPaper = document;
  // Added to a copy, since the caller's document is const. The copy lives until Write returns, as
  // the Writer's reference requires.
  withPaper.Layouts.push_back(Layout{"Layout1", 420.0, 297.0, {}, {}});
  return Writer(withPaper).Write();
}

}  // namespace plinth::dxf

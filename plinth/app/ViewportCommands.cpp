/*
 * Lists the viewports of a drawing as lines or JSON, and fits or moves a single one. The listings
 * walk the host's records and look up the entity with the same ID for the naming and printing
 * details, which are left out when there is no such entity. PrintRecord and ViewportJson describe
 * the same facts, so a change to one usually belongs in the other. The two editing commands go
 * from a name or ID to the record, then to the entity, change it inside an undo step and report
 * values read back from it.
 */
#include "plinth/app/ViewportCommands.h"

#include "plinth/app/TextEscape.h"
#include "plinth/app/internal/JsonOutput.h"
#include "plinth/app/internal/Lookup.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "plinth/host/application/Application.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::app {

namespace {

namespace ed = entities::drawing;
using math::StringConvert;
using Json = nlohmann::ordered_json;

// The two overloads keep a float from being widened first: as a double, 0.1f is
// 0.10000000149011612, and those digits could reach the listing.
std::string Num(double v) { return StringConvert::ToString(v); }
std::string Num(float v) { return StringConvert::ToString(v); }

// The corner comes first, then the size, as in (10, 20) 200 x 100.
std::string Rect(const math::RectangleF& r) {
  return "(" + Num(r.X) + ", " + Num(r.Y) + ") " + Num(r.Width) + " x " + Num(r.Height);
}

// The separator depends on whether text has been written yet: 4 and 9 give #4, #9, and an empty
// collection gives an empty text.
std::string Ids(const tools::UInt32Collection& ids) {
  std::string s;
  for (std::uint32_t id : ids) s += (s.empty() ? "#" : ", #") + std::to_string(id);
  return s;
}

// Having a key in the mask is not enough: only layers whose Display is false count as masked.
std::size_t MaskedLayers(const drawing::Mask& mask) {
  std::size_t n = 0;
  for (std::uint32_t layer : mask.Keys()) n += mask.Display(layer) ? 0 : 1;
  return n;
}

// Names that cannot be split as CSV give an empty list, so both listings treat them as no
// references.
std::vector<std::string> ReferencedNames(const ed::Viewport& v) {
  return StringConvert::SplitCsvString(v.ReferenceViewportNames()).value_or(std::vector<std::string>{});
}

std::string EnumText(primitives::TextAlignment a) { return ed::TextForm<primitives::TextAlignment>::ToText(a); }

// What the entity adds to its record: where its name comes from, the viewports it refers to
// and what of it is printed.
void PrintNaming(const ed::Viewport& v, std::ostream& out) {
  if (v.DependOnLayout()) out << "  name follows the layout\n";
  if (const std::vector<std::string> names = ReferencedNames(v); !names.empty()) {
    out << "  refers to";
    for (std::size_t i = 0; i < names.size(); ++i) out << (i ? ", " : " ") << QuoteText(names[i]);
    out << "\n";
  }
  if (v.EnablePrint()) out << "  prints its frame\n";
  // The position and the form of the name matter only when the name is printed. Any print type
  // other than ViewportName is shown as name and scale.
  if (v.EnableViewportNamePrint())
    out << "  prints its name "
        << (v.ViewportNamePrint() == ed::ViewportNamePrintType::ViewportName ? "alone" : "and scale") << " at "
        << EnumText(v.ViewportNamePosition()) << "\n";
}

// The entity may be null; the record's own data is then printed without the naming lines.
void PrintRecord(const drawing::Viewport& r, const ed::Viewport* v, std::ostream& out) {
  out << "viewport #" << r.ID << " " << QuoteText(r.Name);
  if (r.Layout)
    out << " on layout #" << r.Layout->ID;
  else
    out << " on no layout";
  out << ", sort " << r.SortNo << (r.Lock ? ", locked" : "") << "\n";
  out << "  title " << QuoteText(r.Title) << "\n";
  if (v) PrintNaming(*v, out);
  // The stored scale is a factor, shown as a denominator rounded to three decimals: 0.01 gives
  // 1/100, and 0.03 gives 33333 / 1000, so 1/33.333. Zero is caught first because it would divide
  // by zero.
  const std::string scale = r.Scale == 0.0 ? "none" : "1/" + Num(std::nearbyint(1000.0 / r.Scale) / 1000.0);
  out << "  frame " << Rect(r.Range) << ", scale " << scale << ", view direction " << Num(r.View.Direction)
      << " elevation " << Num(r.View.Elevation) << " rotate " << Num(r.View.Rotate) << "\n";
  out << "  offset " << StringConvert::ToString(r.Offset());
  // The scroll is mentioned only when it differs from the zero point.
  if (!(r.ScrollOffset == math::Point())) out << " (scrolled by " << StringConvert::ToString(r.ScrollOffset) << ")";
  out << "\n";
  if (r.PolygonClip) out << "  clip polygon " << r.PolygonClip->size() << " points\n";
  if (!r.HollowEdgeOutlines().empty() || !r.HollowEdgeHoles().empty())
    out << "  hollow outline " << r.HollowEdgeOutlines().size() << " outer, " << r.HollowEdgeHoles().size()
        << " holes\n";
  // A clip box that is switched off is still printed, with a mark, because the record keeps it.
  if (r.Clip) {
    const math::Box& b = r.Clip->ClipBox();
    out << "  clip box " << StringConvert::ToString(b.Min) << " to " << StringConvert::ToString(b.Max)
        << (r.Clip->Enabled() ? "" : " (off)") << "\n";
  }
  if (r.HideEntityIDs) out << "  hidden " << Ids(*r.HideEntityIDs) << "\n";
  if (r.ShowEntityIDs) out << "  shown " << Ids(*r.ShowEntityIDs) << "\n";
  // One line covers both masks, so it appears when either count is above zero and may show a zero
  // for the other.
  const std::size_t maskedLayers = MaskedLayers(r.LayerMask);
  const std::size_t maskedFloors = r.FloorMask.Count();
  if (maskedLayers || maskedFloors)
    out << "  masked " << maskedLayers << " layers, floors on " << maskedFloors << " layers\n";
  // Either collection may be absent while the other exists; the absent one counts as 0.
  if (r.HideExternalEntityIDs || r.ShowExternalEntityIDs)
    out << "  external hidden " << (r.HideExternalEntityIDs ? r.HideExternalEntityIDs->Count() : 0) << ", shown "
        << (r.ShowExternalEntityIDs ? r.ShowExternalEntityIDs->Count() : 0) << "\n";
  if (r.EnabledGrid) out << "  grid pitch " << Num(r.GridPitch) << "\n";
  if (r.AutoHiddenLine) out << "  automatic hidden lines, revision " << r.HiddenLineNo << "\n";
}

// A viewport by name or ID (FindNamedRecord).
ed::Viewport& FindViewport(databases::Database& db, const std::string& text) {
  // The record is used without a null test, so this relies on the lookup to throw when nothing
  // matches. The record then supplies the ID for finding the entity, which is what the editing
  // commands change.
  const drawing::Viewport* record = FindNamedRecord(db.Viewports().Records(), text, "viewport");
  auto* v = dynamic_cast<ed::Viewport*>(db.FindEntity(record->ID));
  if (!v) throw Failure("no viewport with ID " + std::to_string(record->ID));
  return *v;
}

// Negative distances are accepted, as a move may go either way. Infinity and NaN can parse as
// floats, so they are refused separately.
float Distance(const std::string& text) {
  const std::optional<float> v = StringConvert::ToSingle(text);
  if (!v || !std::isfinite(*v)) throw Failure("not a distance: " + QuoteText(text));
  return *v;
}

}  // namespace

namespace {

// The records in listing order: by layout, front first, then those on no layout.
std::vector<const drawing::Viewport*> ListedRecords(const databases::Database& db) {
  // A record with a layout is reached through that layout's list alone; the second loop takes only
  // records without one, so the two loops do not overlap.
  std::vector<const drawing::Viewport*> records;
  for (const drawing::Layout* layout : db.Layouts().Records())
    for (const drawing::Viewport* r : layout->ViewportList.List()) records.push_back(r);
  for (const drawing::Viewport* r : db.Viewports().Records())
    if (!r->Layout) records.push_back(r);
  return records;
}

// Null when no entity has the record's ID or when it is of another class.
const ed::Viewport* EntityOf(const databases::Database& db, const drawing::Viewport& r) {
  return dynamic_cast<const ed::Viewport*>(db.FindEntity(r.ID));
}

// The first group of keys is written for each viewport, with null for a missing layout or a zero
// scale. Later keys appear only when they apply, so a reader of the JSON has to allow for their
// absence.
Json ViewportJson(const drawing::Viewport& r, const ed::Viewport* v) {
  Json j{{"id", r.ID},
         {"name", r.Name},
         {"title", r.Title},
         {"layout", r.Layout ? Json(r.Layout->ID) : Json()},
         {"sortNo", r.SortNo},
         {"locked", r.Lock},
         {"scaleDenominator", r.Scale == 0.0 ? Json() : Json(std::nearbyint(1000.0 / r.Scale) / 1000.0)},
         {"frame", {{"x", r.Range.X}, {"y", r.Range.Y}, {"width", r.Range.Width}, {"height", r.Range.Height}}},
         {"view", {{"direction", r.View.Direction}, {"elevation", r.View.Elevation}, {"rotate", r.View.Rotate}}}};
  if (v) {
    j["dependOnLayout"] = v->DependOnLayout();
    j["viewName"] = v->ViewName();
    j["referencedViewportNames"] = ReferencedNames(*v);
    j["printsFrame"] = v->EnablePrint();
    j["printsName"] = v->EnableViewportNamePrint();
    // These two keys depend on printsName being true, since they describe how the name is printed.
    if (v->EnableViewportNamePrint()) {
      j["nameWithScale"] = v->ViewportNamePrint() != ed::ViewportNamePrintType::ViewportName;
      j["namePosition"] = EnumText(v->ViewportNamePosition());
    }
  }
  const math::Point offset = r.Offset();
  j["offset"] = {{"x", offset.X}, {"y", offset.Y}, {"z", offset.Z}};
  // The left-out key means no scrolling, as in the line listing.
  if (!(r.ScrollOffset == math::Point()))
    j["scrollOffset"] = {{"x", r.ScrollOffset.X}, {"y", r.ScrollOffset.Y}, {"z", r.ScrollOffset.Z}};
  if (r.PolygonClip) j["clipPolygonPoints"] = r.PolygonClip->size();
  if (!r.HollowEdgeOutlines().empty() || !r.HollowEdgeHoles().empty())
    j["hollowOutline"] = {{"outer", r.HollowEdgeOutlines().size()}, {"holes", r.HollowEdgeHoles().size()}};
  if (r.Clip) {
    const math::Box& b = r.Clip->ClipBox();
    // The corners are arrays in x, y, z order, unlike the offsets, which are objects with named
    // coordinates.
    j["clipBox"] = {{"min", {b.Min.X, b.Min.Y, b.Min.Z}}, {"max", {b.Max.X, b.Max.Y, b.Max.Z}}, {"on", r.Clip->Enabled()}};
  }
  // Starting from an explicit array makes an empty collection come out as an empty list and not as
  // null.
  const auto ids = [](const tools::UInt32Collection& c) {
    Json list = Json::array();
    for (std::uint32_t id : c) list.push_back(id);
    return list;
  };
  if (r.HideEntityIDs) j["hidden"] = ids(*r.HideEntityIDs);
  if (r.ShowEntityIDs) j["shown"] = ids(*r.ShowEntityIDs);
  const std::size_t maskedLayers = MaskedLayers(r.LayerMask);
  const std::size_t maskedFloors = r.FloorMask.Count();
  // Both counts are written together as soon as one is above zero.
  if (maskedLayers || maskedFloors) j["masked"] = {{"layers", maskedLayers}, {"floorLayers", maskedFloors}};
  if (r.HideExternalEntityIDs || r.ShowExternalEntityIDs)
    j["external"] = {{"hidden", r.HideExternalEntityIDs ? r.HideExternalEntityIDs->Count() : 0},
                     {"shown", r.ShowExternalEntityIDs ? r.ShowExternalEntityIDs->Count() : 0}};
  if (r.EnabledGrid) j["gridPitch"] = r.GridPitch;
  if (r.AutoHiddenLine) j["hiddenLineRevision"] = r.HiddenLineNo;
  return j;
}

}  // namespace

void ListViewports(const databases::Database& db, std::ostream& out) {
  const std::vector<const drawing::Viewport*> records = ListedRecords(db);
  for (const drawing::Viewport* r : records) PrintRecord(*r, EntityOf(db, *r), out);
  if (records.empty()) out << "no viewports\n";
}

void ViewportsCommand(Session& s, const Invocation& inv, std::ostream& out) {
  if (!inv.Has("--json")) return ListViewports(s.db, out);
  // An explicit array keeps the viewports key a list when the drawing has no viewports.
  Json list = Json::array();
  for (const drawing::Viewport* r : ListedRecords(s.db)) list.push_back(ViewportJson(*r, EntityOf(s.db, *r)));
  PrintJson(out, Json{{"viewports", list}});
}

void FitViewportCommand(Session& s, const Invocation& inv, std::ostream& out) {
  databases::Database& db = s.db;
  ed::Viewport& v = FindViewport(db, inv.args.at(0));
  application::MessageSink& messages = application::Application::Current().Messages;
  // Fit returns nothing that is checked here; its errors are read from the application's message
  // list. That list may already hold errors from earlier work, so the count is taken first: with 2
  // before and 3 after, the third is reported.
  const std::size_t errors = messages.Errors().size();
  // The scale and offset are copied now because Fit changes the viewport in place.
  const double before = v.Scale();
  const math::Point offset = v.Offset();
  db.BeginStep("fit viewport #" + std::to_string(v.ID()));
  v.Fit(inv.Has("--revise"));
  // The step is closed before the errors are examined, so the failure thrown below does not leave
  // it open.
  db.EndStep();
  if (messages.Errors().size() > errors) throw Failure(messages.Errors().back());
  // Exact comparison is enough here: it asks whether Fit left the numbers untouched, not whether
  // two calculations agree.
  if (v.Scale() == before && v.Offset() == offset) {
    out << "viewport #" << v.ID() << " already fits its content\n";
    return;
  }
  out << "viewport #" << v.ID() << " fitted: scale 1/" << Num(v.ScaleDenominator()) << ", offset "
      << StringConvert::ToString(v.Offset()) << "\n";
}

void MoveViewportCommand(Session& s, const Invocation& inv, std::ostream& out) {
  databases::Database& db = s.db;
  ed::Viewport& v = FindViewport(db, inv.args.at(0));
  // Both distances are parsed and both sums formed before the step begins, so a bad second
  // distance cannot leave the frame moved in one direction only. A location of 100 with a distance
  // of -25 gives 75.
  const float x = v.LocationX() + Distance(inv.args.at(1));
  const float y = v.LocationY() + Distance(inv.args.at(2));
  // Two finite floats can still add up to infinity, for example 3e38 plus 3e38, so the sums are
  // tested as well as the inputs.
  if (!std::isfinite(x) || !std::isfinite(y))
    throw Failure("viewport #" + std::to_string(v.ID()) + " cannot move that far");
  // Both coordinates are set within one step, so a single undo takes back the whole move.
  db.BeginStep("move viewport #" + std::to_string(v.ID()));
  v.SetLocationX(x);
  v.SetLocationY(y);
  db.EndStep();
  // The frame is read back from the entity, so the report shows the position it holds after the
  // move.
  out << "viewport #" << v.ID() << " moved: frame " << Rect(v.Range()) << "\n";
}

}  // namespace plinth::app

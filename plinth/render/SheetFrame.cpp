/*
 * Turns the lines and texts lying on a layout into printable primitives and combines them with a
 * border and title block taken from a separate frame drawing. FrameOfDrawing picks the source
 * sheet through SheetOrder and SheetShapesOf; SheetItemsOf later stretches that frame to the
 * target size with PlaceFrame. Field values are gathered once per sheet from the drawing being
 * printed, so a frame's texts stay unfilled until then and one frame can serve many sheets. The
 * functions share no state and work on copies of the primitives.
 */
#include "plinth/render/SheetFrame.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/entities/SheetShapes.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/host/render/SheetModel.h"
#include "plinth/layouts/Layout.h"
#include "plinth/settings/DocumentSettings.h"

namespace plinth::render {

namespace {

// Shifts each axis on its own by the full size difference, and only past the middle; a point
// exactly on the middle stays put. From a 420 wide frame to an 841 wide sheet, x = 410 becomes 831
// (still 10 from the right edge), while x = 10 stays 10.
math::Point Stretched(const math::Point& p, const SheetFrame& frame, double width, double height) {
  math::Point q = p;
  if (p.X > frame.Width * 0.5) q.X += width - frame.Width;
  if (p.Y > frame.Height * 0.5) q.Y += height - frame.Height;
  return q;
}

std::string ScaleText(double scale) {
  // Negating the comparison also catches NaN, which would pass a plain `scale <= 0.0` test.
  if (!(scale > 0.0) || !std::isfinite(scale)) return "";
  const double denominator = 1.0 / scale;
  // The tolerance absorbs the rounding error of the division: 0.01 gives "1:100", while 0.4 keeps
  // its fraction as "1:2.5".
  const double rounded = std::round(denominator);
  return "1:" + (std::abs(denominator - rounded) < 1e-6 ? math::StringConvert::ToString(static_cast<std::int32_t>(rounded))
                                                         : math::StringConvert::ToString(denominator));
}

}  // namespace

std::vector<std::uint32_t> SheetOrder(const databases::Database& db) {
  std::vector<std::uint32_t> out;
  // Keeps a layout from being listed twice, whether by two tabs or by the second pass, which adds
  // only those no tab has named.
  std::set<std::uint32_t> seen;
  for (const drawing::LayoutTab& tab : db.TabPanel().Tabs())
    if (const drawing::Layout* l = db.Layouts()[tab.LayoutID]; l && seen.insert(l->ID).second && !l->Size.IsEmpty())
      out.push_back(l->ID);
  for (const drawing::Layout* l : db.Layouts().Records())
    if (seen.insert(l->ID).second && !l->Size.IsEmpty()) out.push_back(l->ID);
  return out;
}

std::optional<SheetFrame> FrameOfDrawing(const databases::Database& frameDrawing, std::string& error) {
  for (std::uint32_t id : SheetOrder(frameDrawing)) {
    primitives::PrimitiveList items = SheetShapesOf(frameDrawing, id);
    if (items.IsEmpty()) continue;
    // Not null: SheetOrder returns only IDs taken from existing records.
    const drawing::Layout* layout = frameDrawing.Layouts()[id];
    return SheetFrame{layout->Size.Width, layout->Size.Height, std::move(items)};
  }
  error = "it has no layout with a paper size and sheet lines or texts";
  return std::nullopt;
}

// Only polyline points and text anchors move, so texts keep their size; other primitives pass
// through unchanged.
primitives::PrimitiveList PlaceFrame(const SheetFrame& frame, double width, double height) {
  primitives::PrimitiveList out;
  for (primitives::Primitive p : frame.Items) {
    if (auto* line = std::get_if<primitives::Polyline>(&p))
      for (math::Point& point : line->Points) point = Stretched(point, frame, width, height);
    if (auto* text = std::get_if<primitives::Text>(&p)) text->Point = Stretched(text->Point, frame, width, height);
    out.Add(std::move(p));
  }
  return out;
}

std::map<std::string, std::string> SheetFieldValues(databases::Database& db, std::uint32_t layoutID,
                                                    const std::string& plotDate) {
  // Later writes win: a layout property replaces a document property of the same name, and the
  // built-in names below replace both.
  std::map<std::string, std::string> values;
  const auto settings = db.FindEntities<entities::drawing::DocumentSettings>();
  const entities::drawing::DocumentSettings* document = settings.empty() ? nullptr : settings.front();
  for (const tools::CustomPropertySetting& d : db.DocumentInfoPropertySettings())
    values[d.PropertyName] = document ? document->DocumentInfoProperty(d.PropertyName).value_or("") : "";
  // Without a layout entity these names get no entry, so FillFields leaves their braces in the
  // text; a missing document entity gives empty values instead.
  if (auto* layout = dynamic_cast<entities::drawing::Layout*>(db.FindEntity(layoutID)))
    for (const tools::CustomPropertySetting& d : db.DrawingInfoPropertySettings())
      values[d.PropertyName] = layout->DrawingInfoProperty(d.PropertyName).value_or("");

  const drawing::Layout* record = db.Layouts()[layoutID];
  values["Layout"] = record ? record->Name : "";
  values["PlotStamp"] = document ? document->Settings().GetString("PlotStamp").value_or("") : "";
  values["Date"] = plotDate;
  // Scales are compared as text, so those that print alike count as one. An unusable scale adds an
  // empty text, which beside "1:100" makes two entries and gives "as shown".
  std::set<std::string> scales;
  if (record)
    for (const drawing::Viewport* v : record->ViewportList.List()) scales.insert(ScaleText(v->Scale));
  values["Scale"] = scales.empty() ? "" : scales.size() == 1 ? *scales.begin() : "as shown";
  const std::vector<std::uint32_t> order = SheetOrder(db);
  // The position counts from 1: index 2 among five sheets gives "3 of 5".
  const auto at = std::find(order.begin(), order.end(), layoutID);
  values["Sheet"] = at == order.end() ? ""
                                      : std::to_string(at - order.begin() + 1) + " of " + std::to_string(order.size());
  return values;
}

std::string FillFields(const std::string& text, const std::map<std::string, std::string>& values) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('{', i);
    if (open == std::string::npos) break;
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string::npos) break;
    out.append(text, i, open - i);
    // Inserted values are not scanned again, so braces inside a value stay as they are.
    const auto it = values.find(text.substr(open + 1, close - open - 1));
    if (it != values.end()) {
      out += it->second;
      i = close + 1;
    } else {
      // Steps past this one brace only, so a field nested after a stray brace is still found: "{a
      // {Layout}" first looks up "a {Layout", fails, then fills {Layout}.
      out += '{';
      i = open + 1;
    }
  }
  out.append(text, i, std::string::npos);
  return out;
}

primitives::PrimitiveList SheetShapesOf(const databases::Database& db, std::uint32_t layoutID) {
  std::vector<const databases::DbEntity*> shapes;
  for (const entities::SheetLine* e : db.FindEntities<entities::SheetLine>())
    if (e->LayoutID() == layoutID) shapes.push_back(e);
  for (const entities::SheetText* e : db.FindEntities<entities::SheetText>())
    if (e->LayoutID() == layoutID) shapes.push_back(e);
  // Lines and texts were collected type by type; sorting by ID interleaves them in one repeatable
  // order.
  std::sort(shapes.begin(), shapes.end(), [](auto* a, auto* b) { return a->ID() < b->ID(); });
  primitives::PrimitiveList out;
  for (const databases::DbEntity* e : shapes) {
    if (const auto* line = dynamic_cast<const entities::SheetLine*>(e)) out.Add(line->SheetPrimitives());
    if (const auto* text = dynamic_cast<const entities::SheetText*>(e)) out.Add(text->SheetPrimitives());
  }
  return out;
}

SheetItems SheetItemsOf(databases::Database& db, const drawing::Layout& layout, const SheetFrame* frame,
                        const std::string& plotDate) {
  SheetItems out;
  const primitives::PrimitiveList own = SheetShapesOf(db, layout.ID);
  const bool framed = frame && db.FrameExternalReferenceSetting().IsReference(layout.ID);
  // Returns before the field values are collected, since there is nothing to fill.
  if (!framed && own.IsEmpty()) return out;
  const std::map<std::string, std::string> fields = SheetFieldValues(db, layout.ID, plotDate);
  const auto filled = [&fields](const primitives::PrimitiveList& items) {
    std::vector<primitives::Primitive> list;
    for (primitives::Primitive p : items) {
      std::visit([](auto& item) { item.Pen = SheetPen(item.Pen); }, p);
      if (auto* text = std::get_if<primitives::Text>(&p)) text->Setting.String = FillFields(text->Setting.String, fields);
      list.push_back(std::move(p));
    }
    return list;
  };
  if (framed) out.Frame = filled(PlaceFrame(*frame, layout.Size.Width, layout.Size.Height));
  out.Own = filled(own);
  return out;
}

}  // namespace plinth::render

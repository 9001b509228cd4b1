// Viewport: the name (typed or following the layout), the title, the referenced viewport
// names and the primitives of the printed frame and name label.
#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/section_marks/SectionViewMark.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::entities::drawing {

namespace {

// The marks of a section show its name: each registered mark still in the database takes
// the viewport's new name.
void PassNameToSectionMarks(databases::Database* db, const tools::UInt32Collection& markIDs,
                            const std::string& name) {
  if (!db) return;
  // The cast gives null both for an ID no longer in the database and for an ID held by another
  // kind of entity, so both are passed over.
  for (const std::uint32_t id : markIDs)
    if (auto* mark = dynamic_cast<SectionViewMark*>(db->FindEntity(id))) mark->SetTargetViewportName(name);
}

}  // namespace

// An empty name makes the viewport follow its layout, and other text ends the following. While it
// follows, giving the text it already shows still counts as a change: the flag is cleared and the
// name stays as typed when the layout is renamed later.
void Viewport::SetName(const std::string& name) {
  if (name.empty()) {
    // Already following: returning here keeps an unneeded snapshot out.
    if (d.dependOnLayout) return;
    Backup();
    d.dependOnLayout = true;
    UpdateNameDependOnLayout();
    return;
  }
  if (!d.dependOnLayout && d.name == name) return;
  // The host may have scrolled or masked the record meanwhile. Pulling that in before Backup puts
  // it into the snapshot, so an undo of the rename does not lose it.
  UpdateMember();
  Backup();
  d.dependOnLayout = false;
  d.name = name;
  // The record is written after d.name, because Title() builds its text from the current name.
  if (Record* r = HostRecord()) {
    r->Name = name;
    r->Title = Title();
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
  }
  PassNameToSectionMarks(Db(), SectionViewMarkIDs(), Name());
}

// Takes the layout's name without testing dependOnLayout; that decision is the caller's. When no
// layout is found, the name stays as it was and the record and marks are still brought up to date.
void Viewport::UpdateNameDependOnLayout() {
  UpdateMember();
  Backup();
  databases::Database* db = Db();
  if (plinth::drawing::Layout* layout = db ? db->Layouts()[d.layoutID] : nullptr) d.name = layout->Name;
  if (Record* r = HostRecord()) {
    r->Name = Name();
    r->Title = Title();
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
  }
  // A rename of the layout renames the viewport: its marks must not keep the old name.
  PassNameToSectionMarks(db, SectionViewMarkIDs(), Name());
}

std::string Viewport::Title() const {
  const std::string scale = math::StringConvert::ToString(ScaleDenominator());
  const std::string view = ViewName();
  std::string title;
  // The 6 counts the fixed characters: three in " 1/", two in " [" and one for the closing
  // bracket.
  title.reserve((d.name ? d.name->size() : 0) + scale.size() + view.size() + 6);
  title += Name();
  title += " 1/";
  title += scale;
  title += " [";
  title += view;
  title += ']';
  return title;
}

// The stored CSV text wins. Only without it is the text derived from d.viewportNames, which is
// split at plain commas and written again as CSV.
std::string Viewport::ReferenceViewportNames() const {
  if (d.referenceViewportNames) return *d.referenceViewportNames;
  std::vector<std::string> names;
  if (d.viewportNames && !d.viewportNames->empty()) {
    std::size_t start = 0;
    const std::string& text = *d.viewportNames;
    // For "A,B" the loop takes "A" at comma 1 and moves start to 2; the rest, "B", has no comma
    // and is added after the loop. Empty pieces are kept, so "A,,B" gives three names.
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
      names.push_back(text.substr(start, comma - start));
    names.push_back(text.substr(start));
  }
  return math::StringConvert::GetCsvString(names);
}

void Viewport::SetReferenceViewportNames(const std::string& names) {
  if (ReferenceViewportNames() == names) return;
  UpdateMember();
  Backup();
  d.referenceViewportNames = names;
  // Text that cannot be split counts as an empty list, which clears d.viewportNames and the
  // record's names below.
  const std::vector<std::string> list = math::StringConvert::SplitCsvString(names).value_or(std::vector<std::string>{});
  if (list.empty()) {
    d.viewportNames.reset();
  } else {
    std::string joined = list.front();
    for (std::size_t i = 1; i < list.size(); ++i) joined += "," + list[i];
    d.viewportNames = joined;
  }
  if (Record* r = HostRecord()) {
    r->ViewportNames = list.empty() ? std::nullopt : std::optional<std::vector<std::string>>(list);
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
  }
}

primitives::PrimitiveList Viewport::GetFramePrimitives() {
  primitives::PrimitiveList list;
  if (d.enablePrint) {
    // The pens are asked for only when the frame prints: their getters store the defaults.
    const primitives::PenStyle pen{FramePenColor(), FramePenWidth(), FramePenPattern()};
    std::vector<math::PointArray> outlines;
    std::vector<math::PointArray> holes;
    if (d.hollowRangeList) Record::CreateHollowEdgePoints(d.range, *d.hollowRangeList, outlines, holes);
    if (!outlines.empty()) {
      for (math::PointArray& outline : outlines) list.Add(primitives::Polyline{pen, std::move(outline), true});
    } else {
      list.Add(primitives::Rectangle::FromRectangleF(d.range, pen));
    }
  }
  if (EnableViewportNamePrint()) {
    std::optional<std::string> text;
    // A scale of 0.02 prints as 1/50. A scale of 0 prints as 0 instead of being divided by.
    if (ViewportNamePrint() == ViewportNamePrintType::ViewportNameAndScale)
      text = Name() + " 1/" + math::StringConvert::ToString(d.scale == 0.0 ? 0.0 : 1.0 / d.scale);
    else if (ViewportNamePrint() == ViewportNamePrintType::ViewportName)
      text = Name();
    // Any other print type leaves the text unset, and no label is added.
    if (text) {
      primitives::Text label;
      label.Setting.String = *text;
      label.Setting.FamilyName = ViewportNameFontName();
      label.Setting.Size = ViewportNameSize();
      // The ratio is a percentage: 100 gives a magnification of 1.
      label.Setting.Magnification = ViewportNameFontRatio() * 0.01;
      label.Setting.Bold = ViewportNameBold();
      label.Setting.Italic = ViewportNameItalic();
      label.Setting.Fitting = primitives::TextAlignment::Center;
      label.Setting.Position = ViewportNamePosition();
      label.Pen.Color = ViewportNameColor();
      label.Decoration = ViewportNameDecoration();
      label.Background = true;
      // The margin moves the label inward from the frame. With X 10, Y 20, width 100, height 50
      // and margin 5, LeftTop lands at (15, 65), Top at (60, 65) and RightBottom at (105, 25).
      const double m = ViewportNameMargin();
      const double x0 = d.range.X, y0 = d.range.Y;
      const double x1 = x0 + d.range.Width, y1 = y0 + d.range.Height, xm = (x0 + x1) * 0.5, ym = (y0 + y1) * 0.5;
      switch (ViewportNamePosition()) {
        case primitives::TextAlignment::LeftTop: label.Point = {x0 + m, y1 - m, 0}; break;
        case primitives::TextAlignment::Top: label.Point = {xm, y1 - m, 0}; break;
        case primitives::TextAlignment::RightTop: label.Point = {x1 - m, y1 - m, 0}; break;
        case primitives::TextAlignment::LeftBottom: label.Point = {x0 + m, y0 + m, 0}; break;
        case primitives::TextAlignment::Bottom: label.Point = {xm, y0 + m, 0}; break;
        case primitives::TextAlignment::RightBottom: label.Point = {x1 - m, y0 + m, 0}; break;
        // The middle row sits on the frame's horizontal centre line, the side positions held
        // inward by the margin like the corners, the centre exactly in the middle.
        case primitives::TextAlignment::Left: label.Point = {x0 + m, ym, 0}; break;
        case primitives::TextAlignment::Center: label.Point = {xm, ym, 0}; break;
        case primitives::TextAlignment::Right: label.Point = {x1 - m, ym, 0}; break;
      }
      list.Add(std::move(label));
    }
  }
  return list;
}

}  // namespace plinth::entities::drawing

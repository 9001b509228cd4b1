// Viewport: where the frame sits on the paper and which part of the model it shows.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/viewports/Viewport.h"
#include "plinth/host/application/Application.h"
#include "plinth/host/math/Calc.h"

namespace plinth::entities::drawing {

namespace {

using plinth::drawing::Layout;

constexpr float kMinimumFrameSide = 5.0f;
// SetView compares this key with an entity's type before it deletes the entity, so an id that
// leads to another kind of entity does no harm.
constexpr const char* kSectionViewMarkType = "General.SectionViewMark.SectionViewMark";

// Each float is widened to double before the arithmetic, so the halving and the sum lose nothing
// to float rounding.
math::Point FrameCenter(const math::RectangleF& r) {
  return {double{r.X} + double{r.Width} * 0.5, double{r.Y} + double{r.Height} * 0.5, 0.0};
}

// Top is 7, which gives column 1 (centre) and row 2 (upper).
int Column(ViewportAlignment a) { return static_cast<int>(a) % 3; }
int Row(ViewportAlignment a) { return static_cast<int>(a) / 3; }

// Distance from the lower or left edge to the anchor: for a size of 40, parts 0, 1 and 2 give 0,
// 20 and 40.
float Share(int part, float size) { return part == 0 ? 0.0f : part == 1 ? size * 0.5f : size; }

// 1 / scale rounded to 3 decimal places, ties to even.
double Denominator(double scale) {
  // Zero maps to zero here and in SetScaleDenominator, so an unset scale survives the round trip
  // without a division by zero. A scale of 0.03 gives 33333 / 1000 = 33.333.
  if (scale == 0.0) return 0.0;
  return std::nearbyint(1000.0 / scale) / 1000.0;
}

}  // namespace

// For changes that leave the content where it is relative to the paper or the frame: if the record
// declines the rebuild, nothing else is updated, unlike in DrawFlagOrScroll.
void Viewport::DrawFlag(Record& r) const {
  if (r.ClipCreateDrawEntity()) r.UpdateDrawEntity = true;
}

// For changes that shift the frame against its content. If the record needs no rebuild, the
// database updates the drawn entities as for a scroll; without a database that step is skipped.
void Viewport::DrawFlagOrScroll(Record& r) const {
  if (r.ClipCreateDrawEntity())
    r.UpdateDrawEntity = true;
  else if (databases::Database* db = Db())
    db->UpdateDrawEntityByScroll(r);
}

// --- frame and margins ---------------------------------------------------------------------------

void Viewport::SetRange(math::RectangleF range) {
  // The minimum is applied before the comparison, so asking for a width of 3 on a frame already 5
  // wide changes nothing and leaves no undo step.
  if (range.Width < kMinimumFrameSide) range.Width = kMinimumFrameSide;
  if (range.Height < kMinimumFrameSide) range.Height = kMinimumFrameSide;
  if (range == d.range) return;
  UpdateMember();
  // Backup has to run before d is written, because an undo must give back the old values. The
  // other setters keep the same order.
  Backup();
  // The offset is left alone, so the content keeps its place on the paper and the frame slides
  // over it. SetLocationX and SetLocationY carry the content along instead.
  d.range = range;
  if (Record* r = HostRecord()) {
    r->Range = d.range;
    if (d.hollowRangeList) r->UpdateHollowEdgePoints(*d.hollowRangeList);
    DrawFlagOrScroll(*r);
    RequestRedrawLayout();
  }
  // Stands outside the record block, so the section marks are refreshed even when the viewport has
  // no host record.
  RefreshSectionMarks();
}

// This and the next three setters change one value in a copy and pass it to SetRange, which needs
// the old d.range intact for its comparison and backup.
void Viewport::SetRangeX(float value) {
  math::RectangleF r = d.range;
  r.X = value;
  SetRange(r);
}

void Viewport::SetRangeY(float value) {
  math::RectangleF r = d.range;
  r.Y = value;
  SetRange(r);
}

void Viewport::SetRangeWidth(float value) {
  math::RectangleF r = d.range;
  r.Width = value;
  SetRange(r);
}

void Viewport::SetRangeHeight(float value) {
  math::RectangleF r = d.range;
  r.Height = value;
  SetRange(r);
}

math::PointF Viewport::RangeCenter() const {
  const math::Point c = FrameCenter(d.range);
  return {static_cast<float>(c.X), static_cast<float>(c.Y)};
}

void Viewport::SetRangeCenter(math::PointF center) {
  math::RectangleF r = d.range;
  r.X = center.X - d.range.Width * 0.5f;
  r.Y = center.Y - d.range.Height * 0.5f;
  SetRange(r);
}

// The caller must pass a field of d together with the record member that mirrors it, since both
// receive the same value. Negative values are stored as they are; MarginRange and ResetMarginRange
// read them as zero.
void Viewport::SetMargin(float& field, float Record::*member, float value) {
  if (field == value) return;
  UpdateMember();
  Backup();
  field = value;
  if (Record* r = HostRecord()) {
    r->*member = value;
    DrawFlag(*r);
    RequestRedrawLayout();
  }
}

void Viewport::SetMarginLeft(float value) { SetMargin(d.marginLeft, &Record::MarginLeft, value); }
void Viewport::SetMarginTop(float value) { SetMargin(d.marginTop, &Record::MarginTop, value); }
void Viewport::SetMarginRight(float value) { SetMargin(d.marginRight, &Record::MarginRight, value); }
void Viewport::SetMarginBottom(float value) { SetMargin(d.marginBottom, &Record::MarginBottom, value); }

// Y grows upwards on the paper, so the bottom margin moves the origin and the top margin only
// shortens the height.
math::RectangleF Viewport::MarginRange() const {
  const float l = std::max(d.marginLeft, 0.0f), t = std::max(d.marginTop, 0.0f);
  const float r = std::max(d.marginRight, 0.0f), b = std::max(d.marginBottom, 0.0f);
  return {d.range.X + l, d.range.Y + b, d.range.Width - (r + l), d.range.Height - (b + t)};
}

// The same inner rectangle, but measured from the live offset and with the margins as stored, so a
// negative margin makes it reach beyond the frame.
math::RectangleF Viewport::MarginFixRange() const {
  const math::Point o = Offset();
  return {static_cast<float>(d.range.X - o.X + d.marginLeft), static_cast<float>(d.range.Y - o.Y + d.marginBottom),
          d.range.Width - (d.marginRight + d.marginLeft), d.range.Height - (d.marginBottom + d.marginTop)};
}

// Inverse of MarginFixRange: adds the offset back and reads each margin as the gap between frame
// and rectangle. With offset 0, a frame from 0 to 100 and a rectangle from 10 to 80 give left 10
// and right 20. A rectangle beyond the frame gives negative margins.
void Viewport::SetMarginFixRange(const math::RectangleF& fixRange) {
  const math::Point o = Offset();
  const math::RectangleF f(static_cast<float>(fixRange.X + o.X), static_cast<float>(fixRange.Y + o.Y), fixRange.Width,
                           fixRange.Height);
  const math::RectangleF r = d.range;
  SetMarginLeft(f.X - r.X);
  SetMarginTop((r.Y + r.Height) - (f.Y + f.Height));
  SetMarginRight((r.X + r.Width) - (f.X + f.Width));
  SetMarginBottom(f.Y - r.Y);
}

// Clears negative margins and shrinks pairs that no longer fit the frame. Each new margin is
// worked out from the old value of its opposite: width 100 with left 70 and right 60 gives 40 and
// 30. The results are held in separate variables so that one does not feed into the other.
void Viewport::ResetMarginRange() {
  const float l = std::max(d.marginLeft, 0.0f), t = std::max(d.marginTop, 0.0f);
  const float r = std::max(d.marginRight, 0.0f), b = std::max(d.marginBottom, 0.0f);
  float nl = l, nt = t, nr = r, nb = b;
  if (d.range.Width < l + r) {
    nl = std::max(d.range.Width - r, 0.0f);
    nr = std::max(d.range.Width - l, 0.0f);
  }
  if (d.range.Height < b + t) {
    nt = std::max(d.range.Height - b, 0.0f);
    nb = std::max(d.range.Height - t, 0.0f);
  }
  SetMarginLeft(nl);
  SetMarginTop(nt);
  SetMarginRight(nr);
  SetMarginBottom(nb);
}

// --- placement -------------------------------------------------------------------------------------

void Viewport::SetBaseAlignment(Alignment value) {
  if (d.baseAlignment == value) return;
  UpdateMember();
  Backup();
  d.baseAlignment = value;
}

float Viewport::LocationX() const { return d.range.X + Share(Column(d.baseAlignment), d.range.Width); }
float Viewport::LocationY() const { return d.range.Y + Share(Row(d.baseAlignment), d.range.Height); }

// Shared end of the location and size setters. With moveOffset the content travels with the frame:
// moving X from 10 to 15 turns an offset of 3 into 8. Without it the content stays on the paper
// while the frame changes around it.
void Viewport::StoreRange(const math::RectangleF& range, bool moveOffset) {
  UpdateMember();
  Backup();
  // Has to come before d.range is overwritten, because the shift is the difference between the new
  // and the old origin.
  if (moveOffset) {
    d.offset.X += double{range.X} - double{d.range.X};
    d.offset.Y += double{range.Y} - double{d.range.Y};
  }
  d.range = range;
  if (Record* r = HostRecord()) {
    r->Range = d.range;
    if (moveOffset) r->OriginOffset = d.offset;
    if (d.hollowRangeList) r->UpdateHollowEdgePoints(*d.hollowRangeList);
    if (moveOffset)
      DrawFlag(*r);
    else
      DrawFlagOrScroll(*r);
    RequestRedrawLayout();
  }
  RefreshSectionMarks();
}

// The value is the anchor's position, not the frame's left edge: with a centred anchor and a width
// of 40, a value of 30 puts X at 10.
void Viewport::SetLocationX(float value) {
  const float x = value - Share(Column(d.baseAlignment), d.range.Width);
  if (x == d.range.X) return;
  math::RectangleF r = d.range;
  r.X = x;
  StoreRange(r, true);
}

void Viewport::SetLocationY(float value) {
  const float y = value - Share(Row(d.baseAlignment), d.range.Height);
  if (y == d.range.Y) return;
  math::RectangleF r = d.range;
  r.Y = y;
  StoreRange(r, true);
}

// Keeps the anchor in place while the width changes. Going from 40 to 60 leaves X alone for a left
// anchor, moves it by -10 for a centred one and by -20 for a right one.
void Viewport::SetSizeWidth(float value) {
  if (value == d.range.Width) return;
  math::RectangleF r = d.range;
  const int column = Column(d.baseAlignment);
  if (column == 1) r.X -= (value - r.Width) * 0.5f;
  if (column == 2) r.X -= value - r.Width;
  r.Width = value;
  StoreRange(r, false);
}

void Viewport::SetSizeHeight(float value) {
  if (value == d.range.Height) return;
  math::RectangleF r = d.range;
  const int row = Row(d.baseAlignment);
  if (row == 1) r.Y -= (value - r.Height) * 0.5f;
  if (row == 2) r.Y -= value - r.Height;
  r.Height = value;
  StoreRange(r, false);
}

// --- view and scale --------------------------------------------------------------------------------

void Viewport::SetView(math::View view) {
  view.Direction = math::Angle::Revise(view.Direction);
  view.Elevation = math::Angle::Revise(view.Elevation);
  view.Rotate = math::Angle::Revise(view.Rotate);
  // Revise answers [0, 360): an elevation past 180 is a negative one, stored as its absolute
  // value, so that -30 and 330 are both seen from 30 degrees above.
  if (view.Elevation > 180.0) view.Elevation -= 360.0;
  if (view.Elevation < 0.0) view.Elevation = -view.Elevation;
  // Compared after the angles are normalised, so another spelling of the current view, such as a
  // direction of 360 for 0, is no change.
  if (view == d.view) return;
  UpdateMember();
  Backup();
  // A change of rotation alone keeps the marks, as it turns the picture without changing the side
  // it is seen from.
  if (view.Direction != d.view.Direction || view.Elevation != d.view.Elevation) {
    // Section marks drawn for the old direction or elevation no longer fit the view.
    if (databases::Database* db = Db())
      for (std::uint32_t id : SectionViewMarkIDs())
        if (databases::DbEntity* mark = db->FindEntity(id); mark && mark->EntityType() == kSectionViewMarkType)
          mark->Delete();
    SetSectionViewMarkIDs(nullptr);
  }
  d.view = view;
  // Raised whenever the view or the scale changes, but not when the frame or the offset moves.
  ++d.hiddenLineNo;
  if (Record* r = HostRecord()) {
    r->View = d.view;
    r->HiddenLineNo = d.hiddenLineNo;
    r->Title = Title();
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
  }
}

void Viewport::SetDirection(double value) {
  math::View v = d.view;
  v.Direction = value;
  SetView(v);
}

void Viewport::SetElevation(double value) {
  math::View v = d.view;
  v.Elevation = value;
  SetView(v);
}

void Viewport::SetRotate(double value) {
  math::View v = d.view;
  v.Rotate = value;
  SetView(v);
}

// Looks the name up by its value, so direction and elevation must match a list entry as text;
// otherwise the answer is "Custom". Rotation plays no part.
std::string Viewport::ViewName() const {
  // The text of the value list's entries: the two numbers joined by a comma.
  std::string key = math::StringConvert::ToString(d.view.Direction);
  key += ',';
  key += math::StringConvert::ToString(d.view.Elevation);
  const application::ValueList* views = application::Application::Current().ValueLists.Find("View");
  const std::optional<std::string> name = views ? views->FindName(key) : std::nullopt;
  return name.value_or("Custom");
}

// An unknown name, or an entry with fewer than two numbers, leaves the view as it is. The current
// rotation is kept because the list entries do not supply it.
void Viewport::SetViewName(const std::string& viewName) {
  const application::ValueList* views = application::Application::Current().ValueLists.Find("View");
  const std::optional<std::string> value = views ? views->FindValue(viewName) : std::nullopt;
  if (!value) return;
  const std::optional<std::vector<double>> numbers = math::StringConvert::ToDoubleArray(*value);
  if (!numbers || numbers->size() < 2) return;
  SetView({(*numbers)[0], (*numbers)[1], d.view.Rotate});
}

std::optional<std::string> Viewport::BasePlaneName() const {
  switch (d.view.BaseAxis()) {
    case 1: return "YZ side";
    case 2: return "XZ side";
    case 3: return "XY side";
    default: return std::nullopt;
  }
}

void Viewport::SetScale(double scale) {
  if (scale == d.scale) return;
  UpdateMember();
  Backup();
  // Keeps the model point at the frame's centre in place. With the centre at 100, offset 20 and a
  // doubled scale, the distance 80 becomes 160 and the offset 20 + 80 - 160 = -60. From scale 0
  // there is no ratio, so the offset stays.
  if (d.scale != 0.0) {
    const math::Point c = FrameCenter(d.range) - Offset();
    const double k = scale / d.scale;
    d.offset.X += c.X - k * c.X;
    d.offset.Y += c.Y - k * c.Y;
  }
  d.scale = scale;
  ++d.hiddenLineNo;
  if (Record* r = HostRecord()) {
    r->Scale = d.scale;
    r->HiddenLineNo = d.hiddenLineNo;
    r->OriginOffset = d.offset;
    // A pitch given in paper units corresponds to another model distance at each scale, so the
    // record's value is worked out again.
    if (d.gridPitchPaperMode) r->GridPitch = RecordGridPitch();
    r->Title = Title();
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
  }
  if (databases::Database* db = Db()) db->ChangeViewportScale(ID());
}

double Viewport::ScaleDenominator() const { return Denominator(d.scale); }

void Viewport::SetScaleDenominator(double value) { SetScale(value == 0.0 ? 0.0 : 1.0 / value); }

// Undoes the path from model to paper, which is view matrix, then scale, then offset. SetCenter
// takes the same path forwards, so both must change together.
math::Point Viewport::Center() const {
  // At scale 0 every model point lies at the offset: there is no centre to answer.
  if (d.scale == 0.0) return {};
  return ((FrameCenter(d.range) - Offset()) / d.scale) * d.view.InverseMatrix();
}

void Viewport::SetCenter(const math::Point& center) {
  // At scale 0 the frame shows no model point to centre on: the offset stays.
  if (d.scale == 0.0) return;
  const math::Point p = (center * d.view.Matrix()) * d.scale;
  SetOffset(FrameCenter(d.range) - p);
}

// --- offset ----------------------------------------------------------------------------------------

math::Point Viewport::Offset() const {
  if (const Record* r = HostRecord()) return r->Offset();
  return d.offset;
}

void Viewport::SetOffset(const math::Point& offset) {
  UpdateMember();
  if (offset == d.offset) return;
  Backup();
  d.offset = offset;
  if (Record* r = HostRecord()) {
    r->OriginOffset = d.offset;
    DrawFlagOrScroll(*r);
    RequestRedrawLayout();
  }
}

void Viewport::SetSavedOffset(const math::Point& value) {
  UpdateMember();
  if (value == d.savedOffset) return;
  Backup();
  d.savedOffset = value;
}

void Viewport::SaveOffsetByCurrentScrollPosition() {
  Record* r = HostRecord();
  if (!r) return;
  SetOffset(r->Offset());
  // Remembering the position is a change of stored state like any other: it is undoable.
  if (d.hasSavedOffset && d.savedOffset == d.offset) return;
  // SetOffset returns without a backup when the offset is unchanged, so the saved position needs
  // its own.
  Backup();
  d.savedOffset = d.offset;
  d.hasSavedOffset = true;
}

// The first call without a saved position moves nothing and saves the current one; later calls
// return to it.
void Viewport::ResetOffset() {
  if (d.hasSavedOffset)
    SetOffset(d.savedOffset);
  else
    SaveOffsetByCurrentScrollPosition();
}

// Folds the scrolled distance into the origin and clears the scroll, so the picture stays where it
// is. It marks the viewport as changed but takes no backup, so scrolling adds no undo step here.
void Viewport::UpdateOffset() {
  Record* r = HostRecord();
  if (!r) return;
  // Read before the two assignments below, which replace the parts of the record's position.
  const math::Point live = r->Offset();
  r->OriginOffset = live;
  r->ScrollOffset = {};
  if (live == d.offset) return;
  d.offset = live;
  MarkChanged();
}

// --- lock and stacking -----------------------------------------------------------------------------

void Viewport::SetLock(bool value) {
  if (d.lock == value) return;
  UpdateMember();
  Backup();
  d.lock = value;
  if (Record* r = HostRecord()) r->Lock = value;
}

void Viewport::SetSortNo(std::int32_t value) {
  if (d.sortNo != value) {
    UpdateMember();
    Backup();
    d.sortNo = value;
    if (Record* r = HostRecord()) {
      r->SortNo = value;
      // The list order decides which viewport is in front, so it must be sorted again once the
      // record has its new number.
      if (Layout* layout = LayoutRecord()) layout->ViewportList.Sort();
    }
    RequestRedrawLayout();
  }
}

bool Viewport::IsFront() const {
  const Layout* layout = LayoutRecord();
  return layout && layout->ViewportList.Count() > 0 && layout->ViewportList[0]->ID == ID();
}

bool Viewport::IsBack() const {
  const Layout* layout = LayoutRecord();
  const std::size_t n = layout ? layout->ViewportList.Count() : 0;
  return n > 0 && layout->ViewportList[n - 1]->ID == ID();
}

// Numbers the whole stack anew, highest in front, and keeps the order of the others. For A, B, C
// from front to back, C.ToFront() gives C 3, A 2 and B 1.
void Viewport::ToFront() {
  const Layout* layout = LayoutRecord();
  if (!layout || layout->ViewportList.Count() < 2 || IsFront()) return;
  // A copy is needed because each SetSortNo sorts the layout's own list again.
  const std::vector<Record*> snapshot = layout->ViewportList.List();
  std::vector<Viewport*> others;
  for (const Record* r : snapshot)
    if (auto* v = dynamic_cast<Viewport*>(FindEntity(r->ID)); v && v != this) others.push_back(v);
  auto n = static_cast<std::int32_t>(snapshot.size());
  SetSortNo(n);
  for (Viewport* v : others) v->SetSortNo(--n);
}

// Mirror of ToFront: this viewport takes 1 and the others count down from n. For A, B, C,
// A.ToBack() gives B 3, C 2 and A 1.
void Viewport::ToBack() {
  const Layout* layout = LayoutRecord();
  if (!layout || layout->ViewportList.Count() < 2 || IsBack()) return;
  const std::vector<Record*> snapshot = layout->ViewportList.List();
  std::vector<Viewport*> others;
  for (const Record* r : snapshot)
    if (auto* v = dynamic_cast<Viewport*>(FindEntity(r->ID)); v && v != this) others.push_back(v);
  auto n = static_cast<std::int32_t>(snapshot.size());
  SetSortNo(1);
  for (Viewport* v : others) v->SetSortNo(n--);
}

// --- content queries and fitting ----------------------------------------------------------------

math::RectangleF Viewport::GetRange(const math::View& view, double scale, const tools::UInt32Collection& entityIDs) {
  Record* r = HostRecord();
  if (!r) return {0.0f, 0.0f, -1.0f, -1.0f};
  databases::Database& db = *Db();
  // The record can only be told what to hide, so the wanted ids are turned into the list of all
  // the others.
  tools::UInt32Collection hide;
  for (std::uint32_t id : db.GetEntityIDs())
    if (!entityIDs.Contains(id)) hide.Add(id);
  // A moved-from optional still counts as holding a value, so both fields are set anew before the
  // query.
  std::optional<tools::UInt32Collection> savedHide = std::move(r->HideEntityIDs);
  std::optional<std::vector<std::string>> savedNames = std::move(r->ViewportNames);
  const math::Point savedScroll = r->ScrollOffset;
  r->View = view;
  r->Scale = scale;
  r->OriginOffset = {};
  r->ScrollOffset = {};
  r->Name.clear();
  r->HideEntityIDs = std::move(hide);
  r->ViewportNames.reset();
  const math::RectangleF answer = db.GetDrawRange(*r, true);
  // Fields mirrored in d are restored from d; the scroll, the hidden ids and the names come back
  // from the saved copies.
  r->View = d.view;
  r->Scale = d.scale;
  r->OriginOffset = d.offset;
  r->Name = Name();
  r->ScrollOffset = savedScroll;
  r->HideEntityIDs = std::move(savedHide);
  r->ViewportNames = std::move(savedNames);
  return answer;
}

// The extra rotation is applied to the record only, for the length of the query. Origin and scroll
// are zeroed, so the range must be given relative to the offset. No value means no host record, as
// opposed to an empty result.
std::optional<tools::UInt32Collection> Viewport::GetDrawEntityIDs(double rotate, const math::RectangleF& range) {
  Record* r = HostRecord();
  if (!r) return std::nullopt;
  const math::Point savedScroll = r->ScrollOffset;
  r->View.Rotate += rotate;
  r->OriginOffset = {};
  r->ScrollOffset = {};
  tools::UInt32Collection answer = Db()->GetDrawEntityIDs(*r, range);
  r->View = d.view;
  r->OriginOffset = d.offset;
  r->ScrollOffset = savedScroll;
  return answer;
}

// The range is the content's extent at the current scale, relative to the offset. A maxScale of
// zero or less sets no limit.
void Viewport::Fit(const math::RectangleF& range, double maxScale, bool revise) {
  if (math::Calc::IsNearZero(range.Width) && math::Calc::IsNearZero(range.Height)) return;
  math::Point c(double{range.X} + double{range.Width} * 0.5, double{range.Y} + double{range.Height} * 0.5, 0.0);
  const math::Point f = FrameCenter(d.range);
  // The tighter side decides: content of 400 by 100 in a frame of 200 by 100 gives min(0.5, 1) =
  // 0.5. If one side is exactly zero its ratio is infinite and the other side is used.
  float k = std::min(d.range.Width / range.Width, d.range.Height / range.Height);
  double s = Scale() * k;
  // Also catches a current scale of 0, from which no factor can lead to a usable scale.
  if (std::abs(s) < 0.0001 || !std::isfinite(s)) {
    application::Message::Error(FitErrorMessage);
    return;
  }
  // Factor from the current scale to the final one. It has to be known before SetScale, after
  // which Scale() answers the new value.
  double kk = k;
  if (maxScale > 0.0 && s > maxScale) {
    s = maxScale;
    kk = maxScale / Scale();
  }
  if (revise) {
    // Rounding goes upwards because a larger denominator means a smaller scale, so the content
    // still fits.
    double denominator = math::Calc::RoundUp(1.0 / s, 0);
    std::optional<double> chosen;
    if (const application::ValueList* list = application::Application::Current().ValueLists.Find("ScaleDenominator"))
      for (const application::ValueList::Entry& entry : *list)
        if (const std::optional<double> v = math::StringConvert::ToDouble(entry.Value); v && *v >= denominator) {
          // Takes the first entry that is large enough, so the list has to be in ascending order
          // to give the closest fit.
          chosen = *v;
          break;
        }
    denominator = chosen ? *chosen : math::Calc::RoundUp(denominator, -2);
    s = 1.0 / denominator;
    kk = s / Scale();
  }
  c = c * kk;
  SetScale(s);
  // Must follow SetScale, which shifts the offset to keep the old centre; this replaces it with
  // the one that centres the content.
  SetOffset(f - c);
}

// Fits to the extent the record reports for its content; if it reports none, scale and offset
// stay.
void Viewport::Fit(bool revise) {
  Record* r = HostRecord();
  if (!r) return;
  Db()->StartViewportScroll(*r, false);
  math::RectangleF content;
  if (r->GetFitRange(0.0f, 0.0f, content)) Fit(content, revise);
}

}  // namespace plinth::entities::drawing

/*
 * Lists section view marks as text or JSON, and drags one of their grips in a viewport. Both
 * commands ask a mark for its points through a ViewportSurface, since the arrows and texts are
 * placed for the surface passed in. The listing gathers the viewport IDs from the mark's four
 * offset tables and works out the points for each. The drag checks its arguments, rehearses the
 * move on a clone and only then changes the mark inside one database step.
 */
#include "plinth/app/SectionMarksCommands.h"

#include <nlohmann/json.hpp>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <set>

#include "plinth/app/TextEscape.h"
#include "plinth/app/internal/JsonOutput.h"
#include "plinth/app/internal/Handlers.h"
#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/section_marks/SectionViewMark.h"

namespace plinth::app {

namespace {

using entities::drawing::SectionViewMark;
using Json = nlohmann::ordered_json;

std::string PointText(const math::Point& p) { return math::StringConvert::ToString(p); }

// The surface a viewport shows the model on: its paper-space record; for an ID without a
// record (offsets left behind by a removed viewport), a bare unscaled surface of that ID.
class ViewportSurface {
 public:
  // The fallback gets the requested ID even when a record exists, so either surface stands for the
  // same viewport.
  ViewportSurface(const databases::Database& db, std::uint32_t viewportID)
      : record_(db.Viewports()[viewportID]) {
    fallback_.SetViewportID(viewportID);
  }
  // The pointer leads to the database's record or into this object, so it must not outlive the
  // ViewportSurface.
  const plinth::drawing::IDrawingSurface* get() const {
    return record_ ? static_cast<const plinth::drawing::IDrawingSurface*>(record_) : &fallback_;
  }
  bool Exists() const { return record_ != nullptr; }

 private:
  const plinth::drawing::Viewport* record_;
  plinth::drawing::DrawingSurface fallback_;
};

// The viewports that hold an offset of the mark, ascending.
std::set<std::uint32_t> OffsetViewports(const SectionViewMark& m) {
  // A viewport can have an entry in one table and none in the others, so all four are merged and
  // the set drops repeats. With 7 and 3 among the left arrows and 7 among the right texts, the
  // result is 3, 7.
  std::set<std::uint32_t> ids;
  for (const auto& table : {m.MarkOffsetsL(), m.MarkOffsetsR(), m.TextOffsetsL(), m.TextOffsetsR()})
    for (const auto& entry : table) ids.insert(entry.first);
  return ids;
}

void PrintOffset(const SectionViewMark::OffsetTable& table, std::uint32_t viewportID,
                 const char* label, std::ostream& out) {
  // A missing entry prints nothing, which keeps it apart from a stored offset of (0, 0).
  const auto it = table.find(viewportID);
  if (it == table.end()) return;
  out << "  " << label << " (" << math::StringConvert::ToString(it->second.X) << ", "
      << math::StringConvert::ToString(it->second.Y) << ")";
}

void PrintEnds(const SectionViewMark& m, const plinth::drawing::IDrawingSurface* s,
               std::ostream& out) {
  out << "        left   arrow " << PointText(m.LeftPoint(s)) << "  foot "
      << PointText(m.LeftBottomPoint(s)) << "  arm " << PointText(m.LeftTopPoint(s)) << "  text "
      << PointText(m.LeftTextPoint(s)) << "\n";
  out << "        right  arrow " << PointText(m.RightPoint(s)) << "  foot "
      << PointText(m.RightBottomPoint(s)) << "  arm " << PointText(m.RightTopPoint(s)) << "  text "
      << PointText(m.RightTextPoint(s)) << "\n";
}

Json PointJson(const math::Point& p) { return Json{{"x", p.X}, {"y", p.Y}, {"z", p.Z}}; }

Json OffsetJson(const SectionViewMark::OffsetTable& table, std::uint32_t viewportID) {
  // A viewport without an entry gives JSON null, so the key stays in the output and still differs
  // from a stored shift of zero.
  const auto it = table.find(viewportID);
  return it == table.end() ? Json() : Json{{"x", it->second.X}, {"y", it->second.Y}};
}

Json EndJson(const math::Point& arrow, const math::Point& foot, const math::Point& arm,
             const math::Point& text) {
  return Json{{"arrow", PointJson(arrow)},
              {"foot", PointJson(foot)},
              {"arm", PointJson(arm)},
              {"text", PointJson(text)}};
}

// Coordinates go out as JSON numbers, not as the formatted text of the plain listing. A mark
// without offsets gets an empty "viewports" array.
Json MarksJson(const databases::Database& db) {
  Json list = Json::array();
  for (const SectionViewMark* m : db.FindEntities<SectionViewMark>()) {
    Json views = Json::array();
    for (const std::uint32_t id : OffsetViewports(*m)) {
      const ViewportSurface surface(db, id);
      const plinth::drawing::IDrawingSurface* v = surface.get();
      views.push_back({{"viewportID", id},
                       {"scale", v->TransformScale()},
                       {"leftArrowShift", OffsetJson(m->MarkOffsetsL(), id)},
                       {"rightArrowShift", OffsetJson(m->MarkOffsetsR(), id)},
                       {"leftText", OffsetJson(m->TextOffsetsL(), id)},
                       {"rightText", OffsetJson(m->TextOffsetsR(), id)},
                       {"left", EndJson(m->LeftPoint(v), m->LeftBottomPoint(v), m->LeftTopPoint(v),
                                        m->LeftTextPoint(v))},
                       {"right", EndJson(m->RightPoint(v), m->RightBottomPoint(v),
                                         m->RightTopPoint(v), m->RightTextPoint(v))}});
    }
    list.push_back({{"id", m->ID()},
                    {"text", m->TextString()},
                    {"automatic", m->TypedTextString().empty() && !m->TextString().empty()},
                    {"leftText", m->TextStringL()},
                    {"rightText", m->TextStringR()},
                    {"targetViewportID", m->TargetViewportID()},
                    {"targetViewportName", m->TargetViewportName()},
                    {"leftEnd", PointJson(m->DefaultLeftPoint())},
                    {"rightEnd", PointJson(m->DefaultRightPoint())},
                    {"height", m->DistanceOfVertical()},
                    {"viewports", views}});
  }
  return Json{{"sectionMarks", list}};
}

}  // namespace

void SectionMarks(Session& s, const Invocation& inv, std::ostream& out) {
  const databases::Database& db = s.db;
  // Returns before any plain text is written, so the output is a single JSON document.
  if (inv.Has("--json")) {
    PrintJson(out, MarksJson(db));
    return;
  }
  const std::vector<SectionViewMark*> marks = db.FindEntities<SectionViewMark>();
  out << marks.size() << (marks.size() == 1 ? " section mark" : " section marks") << "\n";
  for (SectionViewMark* m : marks) {
    out << "  #" << m->ID() << " " << QuoteText(m->TextString());
    // A text counts as automatic when none was typed and the mark still has one. If both are
    // empty, nothing is flagged.
    if (m->TypedTextString().empty() && !m->TextString().empty()) out << " (automatic)";
    out << "  left " << QuoteText(m->TextStringL()) << "  right " << QuoteText(m->TextStringR())
        << "\n";
    out << "      target viewport #" << m->TargetViewportID() << " "
        << QuoteText(m->TargetViewportName()) << "  line " << PointText(m->DefaultLeftPoint())
        << " to " << PointText(m->DefaultRightPoint()) << "  height "
        << math::StringConvert::ToString(m->DistanceOfVertical()) << "\n";
    for (const std::uint32_t id : OffsetViewports(*m)) {
      // An offset whose viewport has no record is still listed, with the scale and points of the
      // fallback surface.
      const ViewportSurface surface(db, id);
      out << "      in viewport #" << id << "  scale "
          << math::StringConvert::ToString(surface.get()->TransformScale());
      PrintOffset(m->MarkOffsetsL(), id, "left arrow shift", out);
      PrintOffset(m->MarkOffsetsR(), id, "right arrow shift", out);
      PrintOffset(m->TextOffsetsL(), id, "left text", out);
      PrintOffset(m->TextOffsetsR(), id, "right text", out);
      out << "\n";
      PrintEnds(*m, surface.get(), out);
    }
  }
}

namespace {

// Whether every grip of the mark, dragged on a copy, lies at finite paper coordinates (the
// surface keeps them as 32-bit floats).
bool GripsStayOnPaper(const SectionViewMark& mark, const plinth::drawing::IDrawingSurface* surface,
                      const entities::ModifyOnPlaneArg& drag) {
  // ModifyOnPlane changes the mark it is called on, so the drag is run on a clone that is dropped
  // when this function returns.
  std::unique_ptr<databases::DbEntity> copy = mark.Clone();
  auto& trial = static_cast<SectionViewMark&>(*copy);
  // This has to be the surface the real drag will use, otherwise the trial could end at other
  // points than the mark itself.
  trial.SetOwnerDrawingSurface(surface);
  trial.ModifyOnPlane(drag);
  // A double reaches about 1.8e308 but a float only about 3.4e38, so a distance such as 1e200 is
  // finite as an argument and can still be too far here.
  constexpr double kLimit = std::numeric_limits<float>::max();
  for (const math::Point& p : {trial.LeftPoint(surface), trial.RightPoint(surface), trial.LeftTextPoint(surface),
                               trial.RightTextPoint(surface)}) {
    // The limit applies to paper coordinates, so each model point is converted first. The test
    // below is a negated <= because a comparison with NaN is false: NaN is refused along with
    // infinity and values that are too large.
    const math::Point at = surface->ModelToSurface(p);
    for (const double v : {at.X, at.Y, at.Z})
      if (!(std::abs(v) <= kLimit)) return false;
  }
  return true;
}

}  // namespace

// Each check throws before the mark is touched, so a refused drag leaves it unchanged and opens no
// undo step. Arguments are read by position up to args[4], so the caller must have made sure that
// five are there.
void DragSectionMarkGrip(Session& s, const Invocation& inv, std::ostream& out) {
  const std::vector<std::string>& args = inv.args;
  databases::DbEntity& entity = FindEntityOf(s, args[0]);
  auto* mark = dynamic_cast<SectionViewMark*>(&entity);
  if (!mark) throw Failure(Describe(entity) + " is not a section mark");
  const auto viewportID = math::StringConvert::ToUInt32(args[1]);
  if (!viewportID) throw Failure("not a viewport ID: " + QuoteText(args[1]));
  const std::string& grip = args[2];
  // Grip names are compared exactly, including case, because the same string is passed on to
  // ModifyOnPlane.
  if (grip != "LeftPoint" && grip != "RightPoint" && grip != "LeftTextPoint" &&
      grip != "RightTextPoint")
    throw Failure("no grip " + QuoteText(grip) +
                  " (LeftPoint, RightPoint, LeftTextPoint or RightTextPoint)");
  const auto x = math::StringConvert::ToDouble(args[3]);
  const auto y = math::StringConvert::ToDouble(args[4]);
  // A number that parses but is infinite or NaN is refused here just like text that does not
  // parse.
  if (!x || !std::isfinite(*x)) throw Failure("not a distance: " + QuoteText(args[3]));
  if (!y || !std::isfinite(*y)) throw Failure("not a distance: " + QuoteText(args[4]));

  const ViewportSurface surface(s.db, *viewportID);
  // The listing accepts the fallback surface, but a drag needs a real viewport, so an ID without a
  // record stops here.
  if (!surface.Exists()) throw Failure("no viewport with ID " + args[1]);
  // Tried on a copy first: a drag whose grips would leave the range of paper coordinates
  // is refused and the mark stays as it was.
  if (!GripsStayOnPaper(*mark, surface.get(), {grip, *x, *y}))
    throw Failure(Describe(*mark) + " cannot be dragged that far");
  // The mark's own surface is remembered, because the drag has to run with that of the chosen
  // viewport.
  const plinth::drawing::IDrawingSurface* before = mark->OwnerDrawingSurface();
  mark->SetOwnerDrawingSurface(surface.get());
  s.db.BeginStep("drag " + grip);
  mark->ModifyOnPlane({grip, *x, *y});
  s.db.EndStep();
  // Puts the earlier surface back, so the mark does not stay tied to the viewport it was dragged
  // in.
  mark->SetOwnerDrawingSurface(before);
  out << "dragged " << grip << " of #" << mark->ID() << " in viewport #" << *viewportID << "\n";
}

}  // namespace plinth::app

#include "plinth/app/SectionMarksCommands.h"

#include <cstdio>
#include <ostream>
#include <set>

#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/section_marks/SectionViewMark.h"

namespace plinth::app {

namespace {

using entities::drawing::SectionViewMark;

// A text in double quotes with quotes, backslashes and control characters escaped.
std::string Quoted(const std::string& text) {
  std::string q = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      q += '\\';
      q += c;
    } else if (u < 0x20 || u == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      q += buf;
    } else {
      q += c;
    }
  }
  return q + "\"";
}

std::string PointText(const math::Point& p) { return math::StringConvert::ToString(p); }

// The surface a viewport shows the model on.
plinth::drawing::DrawingSurface ViewportSurface(const databases::Database&,
                                                std::uint32_t viewportID) {
  plinth::drawing::DrawingSurface surface;
  surface.SetViewportID(viewportID);
  return surface;
}

// The viewports that hold an offset of the mark, ascending.
std::set<std::uint32_t> OffsetViewports(const SectionViewMark& m) {
  std::set<std::uint32_t> ids;
  for (const auto& table : {m.MarkOffsetsL(), m.MarkOffsetsR(), m.TextOffsetsL(), m.TextOffsetsR()})
    for (const auto& entry : table) ids.insert(entry.first);
  return ids;
}

void PrintOffset(const SectionViewMark::OffsetTable& table, std::uint32_t viewportID,
                 const char* label, std::ostream& out) {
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

}  // namespace

void PrintSectionMarks(const databases::Database& db, std::ostream& out) {
  const std::vector<SectionViewMark*> marks = db.FindEntities<SectionViewMark>();
  out << marks.size() << (marks.size() == 1 ? " section mark" : " section marks") << "\n";
  for (SectionViewMark* m : marks) {
    out << "  #" << m->ID() << " " << Quoted(m->TextString());
    if (m->TypedTextString().empty() && !m->TextString().empty()) out << " (automatic)";
    out << "  left " << Quoted(m->TextStringL()) << "  right " << Quoted(m->TextStringR()) << "\n";
    out << "      target viewport #" << m->TargetViewportID() << " "
        << Quoted(m->TargetViewportName()) << "  line " << PointText(m->DefaultLeftPoint())
        << " to " << PointText(m->DefaultRightPoint()) << "  height "
        << math::StringConvert::ToString(m->DistanceOfVertical()) << "\n";
    for (const std::uint32_t id : OffsetViewports(*m)) {
      const plinth::drawing::DrawingSurface s = ViewportSurface(db, id);
      out << "      in viewport #" << id << "  scale "
          << math::StringConvert::ToString(s.TransformScale());
      PrintOffset(m->MarkOffsetsL(), id, "left arrow shift", out);
      PrintOffset(m->MarkOffsetsR(), id, "right arrow shift", out);
      PrintOffset(m->TextOffsetsL(), id, "left text", out);
      PrintOffset(m->TextOffsetsR(), id, "right text", out);
      out << "\n";
      PrintEnds(*m, &s, out);
    }
  }
}

std::optional<std::string> DragSectionMarkGrip(databases::Database& db,
                                               const std::vector<std::string>& args,
                                               std::ostream& out) {
  const auto id = math::StringConvert::ToUInt32(args[0]);
  auto* mark = id ? dynamic_cast<SectionViewMark*>(db.FindEntity(*id)) : nullptr;
  if (!mark) return "no section mark with ID " + Quoted(args[0]);
  const auto viewportID = math::StringConvert::ToUInt32(args[1]);
  if (!viewportID) return "not a viewport ID: " + Quoted(args[1]);
  const std::string& grip = args[2];
  if (grip != "LeftPoint" && grip != "RightPoint" && grip != "LeftTextPoint" &&
      grip != "RightTextPoint")
    return "no grip " + Quoted(grip) + " (LeftPoint, RightPoint, LeftTextPoint or RightTextPoint)";
  const auto x = math::StringConvert::ToDouble(args[3]);
  const auto y = math::StringConvert::ToDouble(args[4]);
  if (!x || !y) return "not a distance: " + Quoted(!x ? args[3] : args[4]);

  const plinth::drawing::DrawingSurface surface = ViewportSurface(db, *viewportID);
  const plinth::drawing::IDrawingSurface* before = mark->OwnerDrawingSurface();
  mark->SetOwnerDrawingSurface(&surface);
  db.BeginStep("drag " + grip);
  mark->ModifyOnPlane({grip, *x, *y});
  db.EndStep();
  mark->SetOwnerDrawingSurface(before);
  out << "dragged " << grip << " of #" << mark->ID() << " in viewport #" << *viewportID << "\n";
  return std::nullopt;
}

}  // namespace plinth::app

#include "plinth/app/SampleSectionMarks.h"

#include <memory>
#include <string>
#include <vector>

#include "plinth/host/drawing/Layout.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/section_marks/SectionViewMark.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::app {

namespace {

// The ID of the viewport record of that name, or 0.
std::uint32_t ViewportNamed(const databases::Database& db, const std::string& name) {
  for (const drawing::Viewport* r : db.Viewports().Records())
    if (r->Name == name) return r->ID;
  return 0;
}

// The ID of the layout record of that name, or 0.
std::uint32_t LayoutNamed(const databases::Database& db, const std::string& name) {
  for (const drawing::Layout* r : db.Layouts().Records())
    if (r->Name == name) return r->ID;
  return 0;
}

}  // namespace

std::uint32_t AddSampleSectionMarks(databases::Database& db) {
  using entities::drawing::SectionViewMark;
  auto section = std::make_unique<entities::drawing::Viewport>();
  entities::drawing::Viewport& sectionRef = *section;
  section->SetLayoutID(LayoutNamed(db, "Sections"));
  section->SetName("Section A-A");
  // Across the A3 sheet at 1:25, from floor to floor; the lower part is left for the
  // title block.
  section->SetRange({20, 110, 380, 167});
  section->SetScale(0.04);
  section->SetView(math::View(0.0, 90.0));  // looking north (+Y)
  section->SetCenter({4000.0, 6000.0, 2000.0});
  const drawing::ViewportClip clip(math::Box({1000, 6000, 0}, {15000, 9000, 3600}));
  section->SetClip(&clip);
  const std::uint32_t sectionID = db.Add(std::move(section));
  sectionRef.SetEnabledFloorHeightLine(true);
  sectionRef.SetAutoHiddenLine(true);

  auto mark = std::make_unique<SectionViewMark>();
  mark->SetMarkLength(10.0);
  mark->SetMarkArrowW(2.0);
  mark->SetMarkArrowL(4.0);
  mark->SetPenColor(7);
  mark->SetPenWidth(2);
  mark->SetPenPattern(1);
  mark->SetTextFamilyName("Arial");
  mark->SetTextSize(3.5);
  mark->SetTextMagnification(1.0);
  mark->SetTextBold(true);
  mark->SetTargetViewportID(sectionID);
  mark->SetTargetViewportName(sectionRef.Name());
  SectionViewMark& markRef = *mark;
  const std::uint32_t markID = db.Add(std::move(mark));
  markRef.UpdateForViewportClip();  // the cutting line from the section's clip box
  const tools::UInt32Collection marks{markID};
  sectionRef.SetSectionViewMarkIDs(&marks);

  // Each plan moves the arrows and texts clear of what it shows near the ends.
  SectionViewMark::OffsetTable arrowsL, arrowsR, textsL, textsR;
  double shift = 500.0;
  for (const char* plan : {"Plan 1F", "Plant room"}) {
    const std::uint32_t viewportID = ViewportNamed(db, plan);
    if (viewportID == 0) continue;
    arrowsL[viewportID] = {shift, 0.0};
    arrowsR[viewportID] = {shift * 0.5, -shift * 0.2};
    textsL[viewportID] = {-4.0, 18.0 + shift / 250.0};
    if (textsR.empty()) textsR[viewportID] = {6.0, 15.75};
    shift += 700.0;
  }
  markRef.SetMarkOffsetsL(arrowsL);
  markRef.SetMarkOffsetsR(arrowsR);
  markRef.SetTextOffsetsL(textsL);
  markRef.SetTextOffsetsR(textsR);
  return markID;
}

}  // namespace plinth::app

#include "plinth/app/SampleSectionMarks.h"

#include "plinth/section_marks/SectionViewMark.h"

namespace plinth::app {

std::uint32_t AddSampleSectionMarks(databases::Database& db, std::uint32_t targetViewportID,
                                    const std::vector<std::uint32_t>& shownIn) {
  using entities::drawing::SectionViewMark;
  auto mark = std::make_unique<SectionViewMark>();
  mark->SetBasePoint({8000.0, 6000.0, 0.0});
  mark->SetVector({0.0, 1.0, 0.0});
  mark->SetDistanceOfHorizon(14000.0);
  mark->SetDistanceOfVertical(3600.0);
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
  mark->SetTargetViewportID(targetViewportID);
  mark->SetTargetViewportName("Section A-A");
  // Each view moves the arrows and texts clear of what it shows near the ends.
  SectionViewMark::OffsetTable arrowsL, arrowsR, textsL, textsR;
  double shift = 500.0;
  for (const std::uint32_t viewportID : shownIn) {
    arrowsL[viewportID] = {shift, 0.0};
    arrowsR[viewportID] = {shift * 0.5, -shift * 0.2};
    textsL[viewportID] = {-4.0, 18.0 + shift / 250.0};
    shift += 700.0;
  }
  if (!shownIn.empty()) textsR[shownIn.front()] = {6.0, 15.75};
  mark->SetMarkOffsetsL(arrowsL);
  mark->SetMarkOffsetsR(arrowsR);
  mark->SetTextOffsetsL(textsL);
  mark->SetTextOffsetsR(textsR);
  return db.Add(std::move(mark));
}

}  // namespace plinth::app

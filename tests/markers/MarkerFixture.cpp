/*
 * Builds a database with an open marker panel and one marker management, and adds markers that can
 * be listed there; each operation ends by settling the database.
 */
#include "tests/markers/MarkerFixture.h"

namespace plinth::test {

namespace ed = entities::drawing;

MarkerDrawing::MarkerDrawing() {
  db.OpenMarkerPanel();
  auto m = std::make_unique<ed::MarkerManagement>();
  management = m.get();
  db.Add(std::move(m));
  Settle();
}

ed::Marker& MarkerDrawing::AddMarker(const std::string& title, bool listed) {
  auto marker = std::make_unique<ed::Marker>();
  marker->SetClassification("Review");
  marker->SetTab("L1");
  marker->SetTitle(title);
  // Taken before the move, since the database then owns the object.
  ed::Marker& ref = *marker;
  const std::uint32_t id = db.Add(std::move(marker));
  if (listed) {
    tools::MarkerManagementInfos infos = management->Infos();
    infos.AddMarker("Review", "L1", {0, id});
    management->SetInfos(infos);
  }
  Settle();
  return ref;
}

void MarkerDrawing::Settle() {
  db.EndStep();
  db.Refresh();
}

}  // namespace plinth::test

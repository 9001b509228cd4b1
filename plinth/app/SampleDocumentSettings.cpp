/*
 * Creates one settings entity, fills it through a reference that stays usable after the database
 * takes ownership, and then sets drawing information on layouts picked by name. The confirmations
 * use the beams and pipes the model holds at the time of the call.
 */
#include "plinth/app/SampleDocumentSettings.h"

#include <memory>
#include <string>

#include "plinth/host/entities/model/ClashModel.h"
#include "plinth/layouts/Layout.h"
#include "plinth/settings/DocumentSettings.h"

namespace plinth::app {

namespace ed = entities::drawing;

namespace {

void SetOnLayout(databases::Database& db, const std::string& layoutName,
                 const std::string& property, const std::string& value) {
  // A name that no layout has changes nothing; several layouts sharing it would each get the
  // value.
  for (ed::Layout* l : db.FindEntities<ed::Layout>())
    if (l->Name() == layoutName) l->SetDrawingInfoProperty(property, value);
}

}  // namespace

void AddSampleDocumentSettings(databases::Database& db) {
  auto owned = std::make_unique<ed::DocumentSettings>();
  ed::DocumentSettings& settings = *owned;
  db.Add(std::move(owned));

  tools::SettingsProvider store;
  store.SetString("PlotStamp", "Issued for coordination");
  settings.SetSettings(store);
  // "Project" keeps the initial text of its definition.
  settings.SetDocumentInfoProperty("Client", "Harbour Estates");

  const auto beams = db.FindEntities<entities::Beam>();
  const auto pipes = db.FindEntities<entities::Pipe>();
  if (!beams.empty()) {
    settings.AddBeamComfirmed({0, beams.front()->ID()});
    // Index 0 is left out and at most two pipes are taken: three or more give pipes 1 and 2, a
    // single pipe gives none.
    for (std::size_t i = 1; i < pipes.size() && i < 3; ++i)
      settings.AddFirePenetrationComfirmed({0, pipes[i]->ID()}, {0, beams.front()->ID()});
  }

  SetOnLayout(db, "Level 1", "Drawn by", "K. Ito");
  SetOnLayout(db, "Level 2", "Drawn by", "K. Ito");
  SetOnLayout(db, "Sections", "Drawn by", "M. Sato");
  SetOnLayout(db, "Level 1", "Checked by", "A. Mori");
}

}  // namespace plinth::app

/*
 * Builds the sample drawing in three stages. BuildSampleDrawing first adds the drawing-wide
 * settings (floors, grid lines, patterns, order lists, property definitions), then runs one helper
 * per subject, then closes the step and empties the history. Most entities follow one pattern:
 * make it, fill it, then move it into the database, which hands back the ID that later entities
 * use to point at it. That is why the order of calls matters, both inside a helper and between
 * helpers.
 */
#include "plinth/app/SampleDrawing.h"
#include "plinth/app/ClashCommands.h"

#include "plinth/app/SampleDocumentSettings.h"
#include "plinth/app/SampleFrame.h"
#include "plinth/app/SampleLayouts.h"
#include "plinth/app/SampleSectionMarks.h"
#include "plinth/app/SampleSheets.h"
#include "plinth/app/SampleViewports.h"

#include "plinth/host/entities/FindEntitiesByGroupID.h"
#include "plinth/host/entities/MarkerShapes.h"
#include "plinth/host/entities/Purpose.h"
#include "plinth/layers/Group.h"
#include "plinth/layers/Layer.h"
#include "plinth/layers/LayerFolder.h"
#include "plinth/layers/LayerMask.h"
#include "plinth/markers/Marker.h"
#include "plinth/markers/MarkerManagement.h"
#include "plinth/settings/ArchitectureBaseLine.h"
#include "plinth/settings/CustomPatterns.h"
#include "plinth/settings/CustomPropertySettings.h"
#include "plinth/settings/ExternalPropertySettings.h"
#include "plinth/settings/FloorHeight.h"
#include "plinth/settings/SystematicOrder.h"

namespace plinth::app {

namespace ed = entities::drawing;

namespace {

// A layer of each category (the purpose-bound one with its purpose and parts subset), a
// folder, a group of two symbols and the drawing's layer mask.
void AddSampleLayers(databases::Database& db) {
  auto purpose = std::make_unique<entities::Purpose>();
  purpose->SetName("Supply air");
  purpose->SetUseSingle(true);
  const tools::PurposeCategory airConditioning{"Air conditioning", "空調"};
  purpose->SetPurposeCategory(&airConditioning);
  // The purpose and the parts subset go in before the layers because the duct layer stores the IDs
  // that Add returns for them.
  const std::uint32_t purposeID = db.Add(std::move(purpose));
  auto subset = std::make_unique<entities::PartsSubSet>();
  subset->SetName("Galvanised ducts");
  const std::uint32_t subsetID = db.Add(std::move(subset));

  auto general = std::make_unique<ed::Layer>();
  general->SetName("General");
  general->SetGroupName("Common");
  db.Add(std::move(general));

  auto architecture = std::make_unique<ed::Layer>();
  architecture->SetName("Architecture");
  architecture->SetCategory(ed::Layer::LayerCategory::Architecture);
  architecture->SetPenColor(8);
  architecture->SetFilename("building.plinth");
  architecture->SetHideOfCreateLayout(true);
  // This ID and the duct layer's are kept for the mask at the end of the function; the IDs of the
  // general layer and the folder are not needed again.
  const std::uint32_t architectureID = db.Add(std::move(architecture));

  auto duct = std::make_unique<ed::Layer>();
  duct->SetName("Supply air duct");
  duct->SetCategory(ed::Layer::LayerCategory::Purpose);
  duct->SetPurposeID(purposeID);
  duct->SetPartsSubSetID(subsetID);
  duct->SetPenColor(4);
  duct->SetPenWidth(2);
  duct->SetCGColor(0x3366CCu);
  duct->SetSinglePenWidth(3);
  duct->SetSinglePenPattern(2);
  duct->SetGroupName("Air conditioning");
  // This is the two-argument overload, which files the layer under "SA-1" for the named grouping
  // "System"; the call above uses the one-argument form.
  duct->SetGroupName("System", "SA-1");
  duct->SetSearchPoint(true);
  const std::uint32_t ductID = db.Add(std::move(duct));

  auto folder = std::make_unique<ed::LayerFolder>();
  folder->SetName("Mechanical");
  db.Add(std::move(folder));

  // The group is added empty. Membership is written on the symbols, each of which carries the
  // group's ID, so the group has to exist before the loop.
  const std::uint32_t groupID = db.Add(std::make_unique<ed::Group>());
  for (const char* name : {"AHU-1", "FCU-1"}) {
    auto symbol = std::make_unique<entities::Symbol>();
    symbol->SetName(name);
    symbol->SetGroupID(groupID);
    db.Add(std::move(symbol));
  }

  // Locks and opacities are both keyed by layer ID, so the mask is built after the layers.
  // Architecture is locked with opacity 40, while the duct layer gets opacity 80 and no lock.
  auto mask = std::make_unique<ed::LayerMask>();
  drawing::Mask display;
  display.SetLocked(architectureID, true);
  mask->SetMask(display);
  drawing::Opacities opacities;
  opacities.Set(architectureID, 40);
  opacities.Set(ductID, 80);
  mask->SetOpacities(opacities);
  db.Add(std::move(mask));
}

// A marker management with two classifications, and three review markers with comments,
// each shown by pins and some by a cloud, an arrowed line or a text.
void AddSampleMarkers(databases::Database& db) {
  using Condition = tools::MarkerComment::ConditionTypes;
  struct Note {
    const char* author;
    math::DateTime when;
    Condition condition;
    const char* text;
  };
  // One marker with its comments and shapes. Notes are listed oldest first, and a shape string
  // other than "Pin", "Cloud" or "Arrow" ends up as a text, so a misspelt name gives no error.
  struct Sample {
    const char* classification;
    const char* tab;
    const char* type;
    const char* title;
    const char* content;
    std::vector<Note> notes;
    std::vector<const char*> shapes;  // "Pin", "Cloud", "Arrow", "Text"
  };
  const Sample samples[] = {
      {"Design review", "Level 1", "Clash", "Supply duct through beam B12",
       "Reroute the SA duct below the beam or ask for a sleeve.",
       {{"K. Ito", {2024, 3, 5, 14, 7, 9}, Condition::Open, "Beam depth is 900; the duct cannot pass."},
        {"M. Sato", {2024, 3, 6, 9, 30, 0}, Condition::InProgress, "Rerouting under the beam."}},
       {"Pin", "Cloud", "Pin"}},
      {"Design review", "Level 2", "Check", "FCU access panel", "Keep 600 mm clear in front of FCU-1.",
       {{"M. Sato", {2024, 3, 7, 11, 0, 0}, Condition::None, "Ceiling grid to be confirmed."}},
       {"Pin", "Arrow", "Text"}},
      {"Site check", "Roof", "Site", "Exhaust fan base", "Check the curb height against the drawing.",
       {{"A. Mori", {2024, 4, 2, 16, 45, 30}, Condition::Open, "Curb is 50 mm low."},
        {"A. Mori", {2024, 4, 9, 10, 15, 0}, Condition::Resolved, "Curb raised on site."}},
       {"Pin"}},
      {"Design review", "Level 1", "Check", "Sprinkler head clearance",
       "Head SP-14 sits 120 mm from the light fitting.",
       {{"K. Ito", {2024, 3, 8, 13, 20, 0}, Condition::Closed, "Accepted as drawn."}},
       {"Pin", "Text"}},
  };

  tools::MarkerManagementInfos infos;
  // Counts the markers. It is still zero-based where comment GUIDs are made and is raised just
  // before the shapes are placed, so the first marker has "sample-comment-0-0" but n == 1 when its
  // pins choose a floor.
  int n = 0;
  for (const Sample& sample : samples) {
    auto marker = std::make_unique<ed::Marker>();
    marker->SetClassification(sample.classification);
    marker->SetTab(sample.tab);
    marker->SetType(sample.type);
    marker->SetTitle(sample.title);
    marker->SetContentText(sample.content);
    int c = 0;
    for (const Note& note : sample.notes) {
      tools::MarkerComment comment;
      comment.Guid = "sample-comment-" + std::to_string(n) + "-" + std::to_string(c++);
      comment.DateTime = note.when;
      comment.Author = note.author;
      comment.Condition = note.condition;
      comment.CommentText = note.text;
      marker->AddComment(comment);
    }
    // Taken before the move, because the unique_ptr is empty afterwards. The shapes and
    // UpdateCondition below work on the marker through this reference while the database owns it.
    ed::Marker& m = *marker;
    const std::uint32_t markerID = db.Add(std::move(marker));
    // Files the new marker's ID under its classification and tab; the collected entries reach the
    // database in one management entity after the loop.
    infos.AddMarker(sample.classification, sample.tab, {0, markerID});
    // Markers stand 4000 apart and their shapes 500 apart. The first marker's pin, cloud and
    // second pin have x = 4000, 4500 and 5000, all at y = 6000.
    double x = 4000.0 * ++n;
    // Copying into a std::string makes the == tests below compare text; on the const char*
    // elements they would compare addresses.
    for (const std::string shape : sample.shapes) {
      std::unique_ptr<entities::MarkerShape> e;
      if (shape == "Pin") {
        auto pin = std::make_unique<entities::Pin>();
        // Follows the tabs of the samples: marker 2 is on Level 2 and marker 3 on the roof, and
        // the others fall through to 1F. Reordering the samples means changing this choice too.
        pin->SetBaseFloor(n == 3 ? "RF" : n == 2 ? "2F" : "1F");
        pin->SetHeight(2700.0);
        e = std::move(pin);
      } else if (shape == "Cloud") {
        auto cloud = std::make_unique<entities::CloudMark>();
        cloud->SetSize(1500.0, 800.0);
        e = std::move(cloud);
      } else if (shape == "Arrow") {
        auto arrow = std::make_unique<entities::LineArrowed>();
        // The end lies 1200 to the right of the base point set below from the same x. For the
        // second marker the arrow runs from 8500 to 9700.
        arrow->SetEndPoint({x + 1200.0, 6000.0, 0.0});
        e = std::move(arrow);
      } else {
        auto text = std::make_unique<entities::Text>();
        text->SetContent("Access 600");
        e = std::move(text);
      }
      e->SetBasePoint({x, 6000.0, 0.0});
      // A starting colour for every kind of shape. UpdateCondition runs after the loop, when the
      // marker has its comments and its linked shapes.
      e->SetPenColor(tools::MarkerComment::ConditionColor(Condition::None));
      e->LinkToMarker(m);
      db.Add(std::move(e));
      x += 500.0;
    }
    m.UpdateCondition();  // takes the latest condition and colours the pins
  }

  auto management = std::make_unique<ed::MarkerManagement>();
  management->SetInfos(infos);
  db.Add(std::move(management));
}

}  // namespace

void BuildSampleDrawing(databases::Database& db) {
  auto floors = std::make_unique<ed::FloorHeight>();
  tools::FloorHeightSetting floorSetting;
  // Each floor's level plus its height gives the next level: 0 + 4000 = 4000, then 4000 + 3600 =
  // 7600. The names are the ones the marker pins use as base floors.
  floorSetting.AddFloor("1F", 0.0, 4000.0);
  floorSetting.AddFloor("2F", 4000.0, 3600.0);
  floorSetting.AddFloor("RF", 7600.0, 3000.0);
  floors->SetSetting(floorSetting);
  db.Add(std::move(floors));

  auto grid = std::make_unique<ed::ArchitectureBaseLine>();
  tools::ArchitectureBaseLineSetting gridSetting;
  // X lines keep x constant and run 24000 along y; Y lines keep y constant and run 16000 along x.
  // X1 and Y1 cross at the origin.
  gridSetting.Add("X1", {0, 0, 0}, {0, 24000, 0});
  gridSetting.Add("X2", {8000, 0, 0}, {8000, 24000, 0});
  gridSetting.Add("Y1", {0, 0, 0}, {16000, 0, 0});
  gridSetting.Add("Y2", {0, 12000, 0}, {16000, 12000, 0});
  grid->SetSetting(gridSetting);
  db.Add(std::move(grid));

  auto patterns = std::make_unique<ed::CustomPatterns>();
  // The patterns are added once the entity is in the database, so a plain pointer is taken before
  // the move empties the unique_ptr.
  ed::CustomPatterns* patternsRaw = patterns.get();
  db.Add(std::move(patterns));
  patternsRaw->Add("Dash-dot fine", {6.0f, 1.5f, 0.5f, 1.5f});
  patternsRaw->Add("Long dash", {12.0f, 3.0f});

  auto order = std::make_unique<ed::SystematicOrder>();
  order->SetOrder({"Supply air", "Return air", "Exhaust air", "Chilled water", "Hot water"});
  order->SetDuctOrder({"SA", "RA", "EA", "OA"});
  db.Add(std::move(order));

  using PropertyType = tools::CustomPropertySetting::ValueTypes;
  // One entity holds three separate sets: custom, document information and drawing information.
  // "Project", "Client", "Drawn by" and "Checked by" also appear in braces in the title block of
  // SampleFrame.cpp, so keep the spellings the same.
  auto definitions = std::make_unique<ed::CustomPropertySettings>();
  tools::CustomPropertySettings custom;
  custom.Add({"Maker", PropertyType::Text, "", {{"Facility.Duct.Duct", "Duct"}}});
  custom.Add({"Weight", PropertyType::Real, std::nullopt, {}});
  definitions->SetCustomPropertySettings(custom);
  tools::CustomPropertySettings documentInfo;
  documentInfo.Add({"Project", PropertyType::Text, "Office tower", {}});
  documentInfo.Add({"Client", PropertyType::Text, std::nullopt, {}});
  definitions->SetDocumentInfoPropertySettings(documentInfo);
  tools::CustomPropertySettings drawingInfo;
  drawingInfo.Add({"Drawn by", PropertyType::Text, "", {}});
  drawingInfo.Add({"Checked by", PropertyType::Text, "", {}});
  definitions->SetDrawingInfoPropertySettings(drawingInfo);
  db.Add(std::move(definitions));

  auto external = std::make_unique<ed::ExternalPropertySettings>();
  tools::ExternalPropertySettings sources;
  sources.Add({"Equipment list", "equipment.csv", {"NameGUID", "Tag"}, {"Maker", "Model"}});
  external->SetExternalPropertySettings(sources);
  tools::ExternalPropertyData values;
  // The name "Equipment list" matches the source above. Row values follow the column list, so
  // "FCU-1" falls under "Tag", and it is also the name of a symbol made in AddSampleLayers.
  values.Set({"Equipment list", {"Tag", "Maker", "Model"}, {{"FCU-1", "ACME", "FX-40"}}});
  external->SetExternalPropertyData(values);
  db.Add(std::move(external));

  AddSampleLayers(db);
  AddSampleMarkers(db);
  // The layouts are made first because their result is an argument for the viewports. The document
  // settings need the definitions, layouts and clash model, and the frame lists the layouts
  // present when it runs, so both stay below those calls.
  AddSampleViewports(db, AddSampleLayouts(db));
  AddSampleClashModel(db);
  AddSampleSectionMarks(db);
  AddSampleSheetPrinting(db);
  AddSampleDocumentSettings(db);
  AddSampleFrame(db);

  // The step is closed before the history is cleared, so the finished sample starts with the
  // building steps dropped from the history.
  db.EndStep();
  db.History().Clear();
  db.Refresh();
}

}  // namespace plinth::app

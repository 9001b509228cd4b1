/*
 * Builds the sample drawing's clash model, runs the interference check and prints what the
 * interference panel holds, as text or as one JSON document. Both commands go through ShownPanel,
 * which sets up the grid and opens the panel before anything is checked or listed. The printed
 * rows come from the panel; the Interference record behind a row adds grid names and a tooltip
 * where it is found. After its own counts the check prints the same listing as the list command,
 * so a change there shows in both.
 */
#include "plinth/app/ClashCommands.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "plinth/app/TextEscape.h"
#include "plinth/app/internal/JsonOutput.h"
#include "plinth/host/entities/PrmName.h"
#include "plinth/host/entities/model/ClashModel.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/interference/Interference.h"
#include "plinth/interference/InterferenceCheck.h"
#include "plinth/interference/InterferenceExclude.h"
#include "plinth/settings/ArchitectureBaseLine.h"

namespace plinth::app {

namespace {

namespace ed = entities::drawing;
using math::Point;

// Gives 0 when the drawing has no layer of that name; AddRun then sets 0 as the layer ID instead
// of failing.
std::uint32_t LayerNamed(const databases::Database& db, const std::string& name) {
  const drawing::Layer* layer = db.Layers().FindLayer(name);
  return layer ? layer->ID : 0;
}

// The database takes ownership of the new entity. The returned ID is what the sample's exclusion
// uses to name its targets.
template <class T>
std::uint32_t AddRun(databases::Database& db, Point a, Point b, double width, double height,
                     double clearance, std::uint32_t layerID) {
  auto e = std::make_unique<T>();
  e->SetBasePoint(a);
  e->SetEndPoint(b);
  e->SetWidth(width);
  e->SetHeight(height);
  e->SetClearance(clearance);
  e->SetLayerID_NoBackup(layerID);
  return db.Add(std::move(e));
}

// A length for the listing: to 0.1, without a negative zero.
std::string Length(double v) {
  double r = std::round(v * 10.0) / 10.0;
  // -0.04 times 10 rounds to -0.0, which compares equal to 0.0; the assignment puts a zero without
  // the sign in its place.
  if (r == 0.0) r = 0.0;
  return math::StringConvert::ToString(r);
}

std::string Position(const Point& p) { return "(" + Length(p.X) + ", " + Length(p.Y) + ", " + Length(p.Z) + ")"; }

// Gives for example "ext 3 #17 P1 [General]": the prefix appears only for a non-zero ExternalID,
// an empty name becomes "?" and an empty layer drops the brackets.
std::string Target(const std::string& name, const std::string& layer, tools::EntityKey key) {
  std::string text = "#" + std::to_string(key.EntityID);
  if (key.ExternalID != 0) text = "ext " + std::to_string(key.ExternalID) + " " + text;
  text += " " + (name.empty() ? std::string("?") : EscapeText(name));
  if (!layer.empty()) text += " [" + EscapeText(layer) + "]";
  return text;
}

// What the host does when it shows its panel: the grid the results are positioned by, and
// a row for every result and exclusion.
drawing::InterferencePanel& ShownPanel(databases::Database& db) {
  // A grid setting already in the list is kept; otherwise the first grid found is taken, and
  // without one the list stays empty.
  if (db.ArchiBaseLineList().empty()) {
    const auto grids = db.FindEntities<ed::ArchitectureBaseLine>();
    if (!grids.empty()) db.ArchiBaseLineList().push_back(grids.front()->GetSetting());
  }
  // An open panel is returned as it is. Only a newly opened one gets the existing exclusions and
  // results listed, so repeated calls do not list them again.
  if (drawing::InterferencePanel* panel = db.InterferencePanel()) return *panel;
  drawing::InterferencePanel& panel = db.OpenInterferencePanel();
  for (ed::InterferenceExclude* x : db.FindEntities<ed::InterferenceExclude>()) x->SetList(false);
  for (ed::Interference* i : db.FindEntities<ed::Interference>()) i->SetList(false);
  return panel;
}

}  // namespace

// Runs are given by their centre lines: the beam at 3400 with height 700 reaches down to 3050, and
// duct 1 at 3000 with height 300 reaches up to 3150. Pipe 1 at 3300 with diameter 100 has its
// underside at 3250, hence the gap of 100. Moving one run can change what the check finds for the
// others.
void AddSampleClashModel(databases::Database& db) {
  const std::uint32_t piping = LayerNamed(db, "General");
  const std::uint32_t duct = LayerNamed(db, "Supply air duct");
  const std::uint32_t building = LayerNamed(db, "Architecture");
  // A beam across the ceiling of 1F (x = 4000, soffit at 3050) with a sleeve for pipe 1
  // and a beam-penetration area around it.
  const std::uint32_t beam = AddRun<entities::Beam>(db, {4000, 0, 3400}, {4000, 12000, 3400}, 400, 700, 0, building);
  AddRun<entities::Sleeve>(db, {3800, 2000, 3300}, {4200, 2000, 3300}, 150, 0, 0, building);
  AddRun<entities::BeamPenetrationArea>(db, {4000, 1000, 3400}, {4000, 3000, 3400}, 400, 700, 0, building);
  // Pipe 1 runs through the sleeve and 100 above the duct (which demands 150).
  AddRun<entities::Pipe>(db, {1000, 2000, 3300}, {7000, 2000, 3300}, 100, 0, 50, piping);
  // Pipe 2 crosses the beam and the duct.
  AddRun<entities::Pipe>(db, {1000, 6000, 3100}, {7000, 6000, 3100}, 80, 0, 0, piping);
  // Pipe 3 keeps clear of everything.
  AddRun<entities::Pipe>(db, {6000, 500, 2500}, {6000, 11000, 2500}, 50, 0, 0, piping);
  AddRun<entities::Duct>(db, {2000, 500, 3000}, {2000, 11000, 3000}, 400, 300, 150, duct);
  // Duct 2 crosses the beam (a pair the user excluded) and passes 50 over duct 1.
  const std::uint32_t duct2 = AddRun<entities::Duct>(db, {1000, 9000, 3300}, {7000, 9000, 3300}, 300, 200, 0, duct);

  // Comes after the runs because it needs the IDs AddRun returned. Each target is recorded twice,
  // as a target ID and as a linkage item named after that ID, so the two must be changed together.
  auto exclude = std::make_unique<ed::InterferenceExclude>();
  exclude->SetTarget1EntityID(beam);
  exclude->SetTarget2EntityID(duct2);
  exclude->AddLinkageItem(entities::PrmName::InterferenceTagets(beam), beam);
  exclude->AddLinkageItem(entities::PrmName::InterferenceTagets(duct2), duct2);
  db.Add(std::move(exclude));
}

namespace {

using Json = nlohmann::ordered_json;

Json TargetJson(tools::EntityKey key, const std::string& name, const std::string& layer) {
  return Json{{"id", key.EntityID},
              {"externalID", key.ExternalID},
              {"name", name.empty() ? Json() : Json(name)},
              {"layer", layer.empty() ? Json() : Json(layer)}};
}

// The panel's rows as ClashListCommand prints them, by number.
std::vector<const drawing::InterferencePanel::InterferenceRow*> RowsByNumber(const drawing::InterferencePanel& panel) {
  std::vector<const drawing::InterferencePanel::InterferenceRow*> rows;
  for (const auto& row : panel.Rows()) rows.push_back(&row);
  // The ID settles equal numbers, since std::sort does not keep the order of equal elements and
  // the listing would otherwise vary.
  std::sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) {
    return a->InterferenceNo != b->InterferenceNo ? a->InterferenceNo < b->InterferenceNo : a->ID < b->ID;
  });
  return rows;
}

Json PanelJson(databases::Database& db) {
  // The step is ended before the panel is read, so that the rows include the results of the last
  // change.
  db.EndStep();
  const drawing::InterferencePanel& panel = ShownPanel(db);
  Json results = Json::array();
  for (const auto* row : RowsByNumber(panel)) {
    // Null when no entity has the row's ID or it is of another class; grid and tooltip are then
    // null, while the row's own fields are still written.
    const auto* record = dynamic_cast<const ed::Interference*>(db.FindEntity(row->ID));
    // Coordinates go out unrounded, unlike in the text listing. Amounts are null unless
    // AmountEnable is set, so a 0 here is a real amount.
    Json j{{"number", row->InterferenceNo},
           {"id", row->ID},
           {"kind", row->IsLackOfSeparation ? "separation" : "crossing"},
           {"target1", TargetJson(row->Target1, row->Target1Name, row->Target1Layer)},
           {"target2", TargetJson(row->Target2, row->Target2Name, row->Target2Layer)},
           {"at", Json{{"x", row->CrossPoint.X}, {"y", row->CrossPoint.Y}, {"z", row->CrossPoint.Z}}},
           {"grid", record ? Json{record->XPoint(), record->YPoint(), record->ZPoint()} : Json()},
           {"amountUpMm", row->AmountEnable ? Json(row->AmountPlus) : Json()},
           {"amountDownMm", row->AmountEnable ? Json(row->AmountMinus) : Json()},
           {"tooltip", record && !record->ToolTipMessage().empty() ? Json(record->ToolTipMessage()) : Json()}};
    results.push_back(j);
  }
  Json excludes = Json::array();
  for (const auto& row : panel.Excludes())
    excludes.push_back(Json{{"id", row.ID},
                            {"target1", TargetJson(row.Target1, row.Target1Name, row.Target1Layer)},
                            {"target2", TargetJson(row.Target2, row.Target2Name, row.Target2Layer)}});
  return Json{{"results", results}, {"exclusions", excludes}};
}

}  // namespace

void ClashCheckCommand(databases::Database& db, std::ostream& out, bool json) {
  // Called for its effect, ahead of the check: new results are positioned by the grid it sets up.
  ShownPanel(db);
  // The host asks for the avoidance amounts of the new results, within the check's undo step.
  ed::InterferenceCheckOptions options;
  options.AvoidanceAmounts = true;
  const ed::InterferenceCheckResult result = ed::RunInterferenceCheck(db, options);
  std::size_t kept = 0;
  // An ID in Created may no longer lead to an entity, so only those still found count: five
  // created with one gone print as 4.
  for (std::uint32_t id : result.Created) kept += db.FindEntity(id) != nullptr;
  if (json) {
    Json j{{"targets", result.Targets}, {"candidatePairs", result.Candidates}, {"newResults", kept}};
    j["skipped"] = result.Skipped;
    const Json panel = PanelJson(db);
    // Puts results and exclusions beside the counts at the top level; a new count must not reuse
    // either key.
    for (const auto& [key, value] : panel.items()) j[key] = value;
    PrintJson(out, j);
    return;
  }
  out << result.Targets << " clash targets, " << result.Candidates << " candidate pairs, " << kept
      << (kept == 1 ? " new result" : " new results") << "\n";
  for (std::uint32_t id : result.Skipped)
    out << "skipped #" << id << ": its sizes or points are not finite or beyond 10^7 m (check lists them)\n";
  ClashListCommand(db, out);
}

void ClashListCommand(databases::Database& db, std::ostream& out, bool json) {
  if (json) {
    PrintJson(out, PanelJson(db));
    return;
  }
  db.EndStep();  // results follow the last change before they are listed
  const drawing::InterferencePanel& panel = ShownPanel(db);
  out << panel.Rows().size() << (panel.Rows().size() == 1 ? " result" : " results") << "\n";
  // By number: the panel lists a row again at its end when undo brings a result back.
  for (const auto* rowPointer : RowsByNumber(panel)) {
    const auto& row = *rowPointer;
    const auto* record = dynamic_cast<const ed::Interference*>(db.FindEntity(row.ID));
    out << "  No." << row.InterferenceNo << "  #" << row.ID << "  "
        << (row.IsLackOfSeparation ? "separation" : "crossing") << "\n";
    out << "      " << Target(row.Target1Name, row.Target1Layer, row.Target1) << "  x  "
        << Target(row.Target2Name, row.Target2Layer, row.Target2) << "\n";
    out << "      at " << Position(row.CrossPoint);
    if (record) {
      // One named axis is enough to print the group; an unnamed one leaves an empty place between
      // the blanks.
      const std::string x = record->XPoint(), y = record->YPoint(), z = record->ZPoint();
      if (!x.empty() || !y.empty() || !z.empty())
        out << "  " << EscapeText(x) << " " << EscapeText(y) << " " << EscapeText(z);
    }
    out << "\n      amounts ";
    if (row.AmountEnable)
      out << "up " << row.AmountPlus << " mm down " << row.AmountMinus << " mm";
    else
      out << "-";
    if (record && !record->ToolTipMessage().empty()) out << "  tooltip " << QuoteText(record->ToolTipMessage());
    out << "\n";
  }
  out << panel.Excludes().size() << (panel.Excludes().size() == 1 ? " exclusion" : " exclusions") << "\n";
  for (const auto& row : panel.Excludes())
    out << "  #" << row.ID << "  " << Target(row.Target1Name, row.Target1Layer, row.Target1) << "  x  "
        << Target(row.Target2Name, row.Target2Layer, row.Target2) << "\n";
}

}  // namespace plinth::app

/*
 * Lists a drawing's document settings and writes drawing-information values to its layouts. Both
 * commands find the settings entity and walk the layouts through the same helpers, so they agree
 * on which settings count and on the layout order. The listing gathers names and layouts once,
 * then prints them either as JSON or as lines. The write passes its target and layout through
 * state: it sets the current layout and the settings' DrawingInfoTarget, then calls SetParameter,
 * which takes neither as an argument. It reads the values before and after the write to report the
 * layouts that changed.
 */
#include "plinth/app/SettingsCommands.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_set>

#include "plinth/app/TextEscape.h"
#include "plinth/app/internal/JsonOutput.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/layouts/Layout.h"
#include "plinth/settings/DocumentSettings.h"

namespace plinth::app {

namespace {

namespace ed = entities::drawing;
using Json = nlohmann::ordered_json;
using Target = ed::DocumentSettings::DrawingInfoTargets;

// The option names serve both the command declaration and the lookups in the parsed options, so
// the two cannot drift apart.
constexpr const char* kTargetOption = "--target";
constexpr const char* kLayoutOption = "--layout";

// The bare (none) marks a missing value, while an empty text still goes through QuoteText, so the
// two stay distinguishable in the listing.
std::string Shown(const std::optional<std::string>& value) {
  return value ? QuoteText(*value) : std::string("(none)");
}

// A missing value becomes JSON null; an empty text stays an empty string.
Json JsonOf(const std::optional<std::string>& value) { return value ? Json(*value) : Json(); }

// The drawing's document settings: the first, when a drawing holds several.
ed::DocumentSettings* FindDocumentSettings(const databases::Database& db) {
  // The result is null when the drawing has no such entity, and callers have to test for it.
  const auto found = db.FindEntities<ed::DocumentSettings>();
  return found.empty() ? nullptr : found.front();
}

// Names from the definitions, then those only the external source defines.
std::vector<std::string> PropertyNames(const tools::CustomPropertySettings& definitions,
                                       const std::vector<std::string>& external) {
  // A name is added only when its insertion into the set succeeds, which drops duplicates and
  // keeps first-seen order: definitions A, B with external B, C give A, B, C.
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const tools::CustomPropertySetting& d : definitions)
    if (seen.insert(d.PropertyName).second) names.push_back(d.PropertyName);
  for (const std::string& n : external)
    if (seen.insert(n).second) names.push_back(n);
  return names;
}

// The layouts in tab order, then those the tab order does not name, by ID.
std::vector<ed::Layout*> LayoutsInTabOrder(const databases::Database& db) {
  // The tab order may repeat an ID or name something that is not a layout. With layouts 3, 5 and
  // 7, the order 7, 3, 7, 99 gives 7, 3 from the first loop, and the second loop adds 5. The null
  // test comes before the insertion, so only IDs of real layouts are marked as listed.
  std::vector<ed::Layout*> layouts;
  std::unordered_set<std::uint32_t> listed;
  for (std::uint32_t id : db.LayoutOrder())
    if (auto* l = dynamic_cast<ed::Layout*>(db.FindEntity(id)); l && listed.insert(id).second)
      layouts.push_back(l);
  for (ed::Layout* l : db.FindEntities<ed::Layout>())
    if (listed.insert(l->ID()).second) layouts.push_back(l);
  return layouts;
}

// Where a document information value comes from.
const char* SourceOf(const ed::DocumentSettings& s, const std::string& name) {
  // The external source is asked first, so a name that both it and the settings hold is reported
  // as external.
  const tools::ExternalDocumentPropertyData data = s.GetExternalDocumentPropertyData();
  if (data.HasDocumentInfoPropertyValues() && data.ContainsDocumentInfoProperty(name))
    return "external";
  // The drawing's own values are optional as a whole, so their presence is tested before the name
  // is looked up.
  const std::optional<tools::CustomProperties> own = s.GetDocumentInfoProperty();
  if (own && own->Contains(name)) return "set";
  return "initial";
}

// Also runs as the command's form check, where only the exception matters, so a wrong word is
// refused before the command starts. A missing option means the current layout.
Target ParseTarget(const Invocation& inv) {
  if (!inv.Has(kTargetOption)) return Target::Current;
  const std::string t = inv.Value(kTargetOption);
  if (t == "current") return Target::Current;
  if (t == "group") return Target::Group;
  if (t == "all") return Target::All;
  throw UsageError("drawing-info: --target takes current, group or all, not " + QuoteText(t));
}

// Which layouts a write reached, for the first line of its report.
std::string ScopeText(Target t, const ed::Layout& current) {
  const std::string layout =
      "layout #" + std::to_string(current.ID()) + " " + QuoteText(current.Name());
  // The switch has no default, so a compiler that warns about unhandled enumerators can point here
  // when a target is added. Current leaves the switch and returns the plain layout text.
  switch (t) {
    case Target::Group:
      return "the tab group " +
             (current.TabGroup().empty() ? std::string("(none)") : QuoteText(current.TabGroup())) +
             " of " + layout;
    case Target::All:
      return "every layout";
    case Target::Current:
      break;
  }
  return layout;
}

// The layout the command works on: the one given, else the current one, else the first tab.
ed::Layout& WorkingLayout(databases::Database& db, const Invocation& inv) {
  // An explicit --layout that cannot be used is a failure and does not fall back to another
  // layout, so a mistyped ID cannot redirect the write.
  if (inv.Has(kLayoutOption)) {
    const std::string text = inv.Value(kLayoutOption);
    const std::optional<std::uint32_t> id = math::StringConvert::ToUInt32(text);
    if (!id || *id == 0) throw Failure("not an entity ID: " + QuoteText(text));
    // The cast gives null both for an unknown ID and for an entity of another class, so one
    // message covers both.
    auto* l = dynamic_cast<ed::Layout*>(db.FindEntity(*id));
    if (!l) throw Failure("no layout with ID " + std::to_string(*id));
    return *l;
  }
  // The stored current ID may name no layout; the first tab is then used.
  if (auto* l = dynamic_cast<ed::Layout*>(db.FindEntity(db.CurrentLayoutID()))) return *l;
  const std::vector<ed::Layout*> layouts = LayoutsInTabOrder(db);
  if (layouts.empty()) throw Failure("the drawing has no layout");
  return *layouts.front();
}

void DrawingInfo(Session& s, const Invocation& inv, std::ostream& out) {
  // Every check that can refuse the command, including the one in WorkingLayout, comes before
  // SetCurrentLayoutID, so a refused command leaves the drawing as it was.
  const Target target = ParseTarget(inv);
  ed::DocumentSettings* settings = FindDocumentSettings(s.db);
  if (!settings) throw Failure("the drawing has no document settings");
  const std::string& name = inv.args.at(0);
  const std::string& value = inv.args.at(1);
  if (!s.db.DrawingInfoPropertySettings().Contains(name))
    throw Failure("no drawing-information property " + QuoteText(name) + " is defined");
  ed::Layout& current = WorkingLayout(s.db, inv);
  // The write below is given no layout, so the chosen one has to be current first. It stays
  // current after the command.
  s.db.SetCurrentLayoutID(current.ID());

  // The old values have to be read before the write. They are kept as optionals so that a change
  // from no value to an empty text still counts as a change.
  std::vector<std::pair<ed::Layout*, std::optional<std::string>>> before;
  for (ed::Layout* l : LayoutsInTabOrder(s.db))
    before.emplace_back(l, l->DrawingInfoProperty(name));
  // The target belongs to the settings entity, which outlives this command within a session, so
  // the previous one is put back after the write.
  const Target previous = settings->DrawingInfoTarget;
  settings->DrawingInfoTarget = target;
  s.db.BeginStep("drawing information " + name);
  // The prefix turns the property name into the parameter name under which the settings entity
  // accepts drawing information.
  settings->SetParameter(std::string(ed::DocumentSettings::DrawingInfoParameterPrefix) + name,
                         value);
  s.db.EndStep();
  settings->DrawingInfoTarget = previous;

  out << "drawing information " << QuoteText(name) << " = " << QuoteText(value) << " on "
      << ScopeText(target, current) << "\n";
  // Only layouts whose value differs are listed. If a group write reaches three layouts and one
  // already held the value, two lines follow the heading.
  std::size_t changed = 0;
  for (const auto& [layout, old] : before) {
    if (layout->DrawingInfoProperty(name) == old) continue;
    ++changed;
    out << "  #" << layout->ID() << " " << QuoteText(layout->Name()) << ": " << Shown(old) << " -> "
        << QuoteText(value) << "\n";
  }
  if (changed == 0) out << "  no layout changed\n";
}

// Adapts the listing to the handler signature that the command table expects.
void SettingsListing(Session& s, const Invocation& inv, std::ostream& out) {
  ListDocumentSettings(s.db, inv.Has("--json"), out);
}

}  // namespace

void ListDocumentSettings(databases::Database& db, bool json, std::ostream& out) {
  ed::DocumentSettings* settings = FindDocumentSettings(db);
  // Without document settings the external data is empty, so the names come from the definitions
  // alone and the layouts can still be listed.
  const tools::ExternalDocumentPropertyData external =
      settings ? settings->GetExternalDocumentPropertyData()
               : tools::ExternalDocumentPropertyData();
  const std::vector<std::string> documentNames =
      PropertyNames(db.DocumentInfoPropertySettings(), external.GetNamesInDocumentInfoProperty());
  const std::vector<std::string> drawingNames =
      PropertyNames(db.DrawingInfoPropertySettings(), external.GetNamesInDrawingInfoProperty());
  const std::vector<ed::Layout*> layouts = LayoutsInTabOrder(db);

  if (json) {
    // The ordered JSON type writes the keys in the order they are assigned here.
    Json j;
    j["documentSettings"] = settings ? Json(settings->ID()) : Json();
    // These start as an empty array and empty objects, so their keys are present with the same
    // types even when the drawing has no document settings.
    Json document = Json::array();
    Json system = Json::object();
    Json store = Json::object();
    if (settings) {
      for (const std::string& n : documentNames)
        document.push_back({{"name", n},
                            {"value", JsonOf(settings->DocumentInfoProperty(n))},
                            {"source", SourceOf(*settings, n)}});
      system = {{"currentDateTime", math::StringConvert::ToString(settings->CurrentDateTime())},
                {"lastFileWriteDateTime",
                 math::StringConvert::ToString(settings->LastFileWriteDateTime())},
                {"fileName", settings->DocumentFilename()},
                {"folder", settings->DocumentFilepath()}};
      // Held in a local so that whatever GetEntries returns may refer to it during the whole loop;
      // before C++23 a temporary inside the range expression would be gone before the first pass.
      const tools::SettingsProvider entries = settings->Settings();
      for (const auto& [key, value] : entries.GetEntries()) store[key] = value;
    }
    j["documentInformation"] = document;
    j["systemInformation"] = system;
    j["settings"] = store;
    Json list = Json::array();
    for (ed::Layout* l : layouts) {
      Json values = Json::array();
      // Each layout lists every drawing-information name, with null where it has no value, so all
      // layouts carry the same names.
      for (const std::string& n : drawingNames)
        values.push_back({{"name", n}, {"value", JsonOf(l->DrawingInfoProperty(n))}});
      list.push_back({{"id", l->ID()},
                      {"name", l->Name()},
                      {"tabGroup", l->TabGroup()},
                      {"drawingInformation", values}});
    }
    j["layouts"] = list;
    PrintJson(out, j);
    return;
  }

  // Missing settings skip only the sections read from them; the layouts below are printed either
  // way.
  if (!settings) {
    out << "no document settings\n";
  } else {
    out << "document settings #" << settings->ID() << "\n";
    out << "document information (" << documentNames.size() << ")\n";
    for (const std::string& n : documentNames)
      out << "  " << QuoteText(n) << " = " << Shown(settings->DocumentInfoProperty(n)) << "  ("
          << SourceOf(*settings, n) << ")\n";
    out << "system information\n"
        << "  current date and time   "
        << QuoteText(math::StringConvert::ToString(settings->CurrentDateTime())) << "\n"
        << "  last file write time    "
        << QuoteText(math::StringConvert::ToString(settings->LastFileWriteDateTime())) << "\n"
        << "  file name               " << QuoteText(settings->DocumentFilename()) << "\n"
        << "  folder                  " << QuoteText(settings->DocumentFilepath()) << "\n";
    const tools::SettingsProvider store = settings->Settings();
    out << "settings (" << store.Count() << ")\n";
    for (const auto& [key, value] : store.GetEntries())
      out << "  " << QuoteText(key) << " = " << QuoteText(value) << "\n";
  }
  out << "drawing information of " << layouts.size()
      << (layouts.size() == 1 ? " layout" : " layouts") << " in tab order\n";
  for (ed::Layout* l : layouts) {
    out << "  #" << l->ID() << " " << QuoteText(l->Name()) << "  group "
        << (l->TabGroup().empty() ? std::string("(none)") : QuoteText(l->TabGroup())) << "\n";
    for (const std::string& n : drawingNames)
      out << "      " << QuoteText(n) << " = " << Shown(l->DrawingInfoProperty(n)) << "\n";
  }
}

// The designated initializers have to follow the member order of Command. Only drawing-info sets
// saves, since the listing changes nothing.
std::vector<Command> SettingsCommands() {
  return {
      {.name = "settings",
       .summary = "show the document information, system information, settings and each layout's "
                  "drawing information",
       .options = {{"--json", "", "print one JSON document instead of lines"}},
       .handler = SettingsListing},
      {.name = "drawing-info",
       .summary = "set a drawing-information value on a layout, its tab group or every layout "
                  "(one undo step; saved on the command line)",
       .arguments = {{"NAME", "a defined drawing-information property (settings lists them)"},
                     {"VALUE", "the value as text"}},
       .options = {{kTargetOption, "current|group|all",
                    "which layouts take the value (current when not given)"},
                   {kLayoutOption, "ID",
                    "the layout to work from; it becomes the current one "
                    "(else the current layout, else the first tab)"}},
       .saves = true,
       .handler = DrawingInfo,
       .checkForm = [](const Invocation& inv) { ParseTarget(inv); }},
  };
}

}  // namespace plinth::app

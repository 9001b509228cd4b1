/*
 * Lists a drawing's layouts as text or JSON, renames a layout and sorts the layout tabs. Both
 * listings walk the tab panel, which gives the order, and use each tab's layout ID to find the
 * record with paper, size and viewports. Renaming and sorting work on entities instead, and
 * enclose the change in BeginStep and EndStep so that it forms one named step of the history.
 */
#include "plinth/app/LayoutCommands.h"

#include <ostream>

#include "plinth/app/TextEscape.h"
#include "plinth/app/internal/ColourText.h"
#include "plinth/app/internal/JsonOutput.h"
#include "plinth/app/internal/Lookup.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/layouts/Layout.h"
#include "plinth/layouts/LayoutOrder.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::app {

namespace {

namespace ed = entities::drawing;
using math::StringConvert;

// A layout by name or ID (FindNamedRecord).
ed::Layout &FindLayoutEntity(databases::Database &db, const std::string &text) {
  // The name or ID is resolved among the layout records; the record's ID then leads to the entity,
  // which is what can be edited.
  const drawing::Layout *record =
      FindNamedRecord(db.Layouts().Records(), text, "layout");
  // The cast gives null both when no entity has this ID and when the entity is of another type, so
  // one test covers both.
  auto *l = dynamic_cast<ed::Layout *>(db.FindEntity(record->ID));
  if (!l)
    throw Failure("no layout with ID " + std::to_string(record->ID));
  return *l;
}

} // namespace

void ListLayouts(const databases::Database &db, std::ostream &out) {
  const auto &tabs = db.TabPanel().Tabs();
  out << tabs.size() << (tabs.size() == 1 ? " layout" : " layouts")
      << " in tab order\n";
  std::size_t position = 0;
  for (const drawing::LayoutTab &tab : tabs) {
    // Null when the tab's layout has no record. The tab is still listed and numbered, but without
    // paper, size or viewports.
    const drawing::Layout *r = db.Layouts()[tab.LayoutID];
    out << "  " << ++position << ". #" << tab.LayoutID << " "
        << QuoteText(tab.Name) << "  group "
        << (tab.TabGroup.empty() ? std::string("(none)")
                                 : QuoteText(tab.TabGroup));
    if (r) {
      const std::string paper = r->PaperName.empty() ? std::string("no paper")
                                                     : QuoteText(r->PaperName);
      out << "  paper " << paper << " "
          << StringConvert::ToString(r->Size.Width) << " x "
          << StringConvert::ToString(r->Size.Height);
    }
    out << "  tab colour " << RgbText(tab.TabColor) << (tab.TabHide ? "  hidden" : "")
        << "\n";
    if (!r)
      continue;
    for (const drawing::Viewport *v : r->ViewportList.List()) {
      // The record supplies ID and name; whether the name follows the layout is known to the
      // entity alone. Without a matching entity the remark is left out.
      const auto *viewport =
          dynamic_cast<const ed::Viewport *>(db.FindEntity(v->ID));
      out << "      viewport #" << v->ID << " " << QuoteText(v->Name)
          << (viewport && viewport->DependOnLayout()
                  ? "  (named after the layout)"
                  : "")
          << "\n";
    }
  }
}

// Gives the same tabs in the same order as the text listing, but with the tab colour as its stored
// value instead of RGB text.
void ListLayoutsJson(const databases::Database &db, std::ostream &out) {
  using Json = nlohmann::ordered_json;
  // Made an array explicitly, so that a drawing without tabs prints [] and not null.
  Json layouts = Json::array();
  for (const drawing::LayoutTab &tab : db.TabPanel().Tabs()) {
    const drawing::Layout *r = db.Layouts()[tab.LayoutID];
    // Json() is null, so an absent value keeps its key. A tab with no group and no layout record
    // gets null for group, paper, width and height, and an empty viewports array.
    Json j{{"id", tab.LayoutID},
           {"name", tab.Name},
           {"group", tab.TabGroup.empty() ? Json() : Json(tab.TabGroup)},
           {"paper", r && !r->PaperName.empty() ? Json(r->PaperName) : Json()},
           {"width", r ? Json(r->Size.Width) : Json()},
           {"height", r ? Json(r->Size.Height) : Json()},
           {"tabColor", tab.TabColor},
           {"hidden", tab.TabHide}};
    Json viewports = Json::array();
    if (r)
      for (const drawing::Viewport *v : r->ViewportList.List()) {
        const auto *viewport = dynamic_cast<const ed::Viewport *>(db.FindEntity(v->ID));
        viewports.push_back(Json{{"id", v->ID},
                                 {"name", v->Name},
                                 {"namedAfterLayout", viewport && viewport->DependOnLayout()}});
      }
    j["viewports"] = viewports;
    layouts.push_back(j);
  }
  PrintJson(out, Json{{"layouts", layouts}});
}

void LayoutsCommand(Session &s, const Invocation &inv, std::ostream &out) {
  if (inv.Has("--json"))
    ListLayoutsJson(s.db, out);
  else
    ListLayouts(s.db, out);
}

void RenameLayoutCommand(Session &s, const Invocation &inv, std::ostream &out) {
  ed::Layout &l = FindLayoutEntity(s.db, inv.args.at(0));
  const std::string &name = inv.args.at(1);
  if (name.empty())
    throw Failure("a layout name cannot be empty");
  // An unchanged name returns before a step is begun, so the history gains no empty entry. The
  // comparison is exact: a change of case alone counts as a rename.
  if (name == l.Name()) {
    out << "layout #" << l.ID() << " is already named " << QuoteText(name)
        << "\n";
    return;
  }
  s.db.BeginStep("rename layout #" + std::to_string(l.ID()));
  l.SetName(name);
  s.db.EndStep();
  // Reads the name back from the entity, so the message shows what it holds after the change.
  out << "layout #" << l.ID() << " renamed " << QuoteText(l.Name()) << "\n";
}

void SortTabsCommand(Session &s, const Invocation &, std::ostream &out) {
  const auto orders = s.db.FindEntities<ed::LayoutOrder>();
  if (orders.empty())
    throw Failure("the drawing keeps no layout tab order");
  // If the drawing holds several order entities, the first one found is sorted and the others are
  // left alone.
  ed::LayoutOrder &order = *orders.front();
  s.db.BeginStep("sort layout tabs");
  order.Sort(true);
  s.db.EndStep();
  out << "tabs sorted by group:";
  // Read after the sort, so the IDs are printed in their new order.
  for (std::uint32_t id : order.Order())
    out << " #" << id;
  out << "\n";
}

} // namespace plinth::app

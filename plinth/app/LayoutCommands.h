#pragma once

#include <iosfwd>

#include "plinth/app/internal/CliSupport.h"
#include "plinth/host/databases/Database.h"

namespace plinth::app {

// Lists the layout tabs as the tab panel shows them, in tab order: each sheet
// with its tab group, paper and size, and the viewports on it.
void ListLayouts(const databases::Database &db, std::ostream &out);

// The same as one JSON document: {"layouts": [{id, name, group, paper, width, height,
// tabColor, hidden, viewports: [{id, name, namedAfterLayout}]}]}.
void ListLayoutsJson(const databases::Database &db, std::ostream &out);

// `layouts`: ListLayouts of the session's drawing (--json: ListLayoutsJson).
void LayoutsCommand(Session &s, const Invocation &inv, std::ostream &out);
// `rename-layout ID NAME`: renames a layout; the viewports that follow its name
// follow. One undo step.
void RenameLayoutCommand(Session &s, const Invocation &inv, std::ostream &out);
// `sort-tabs`: regroups the tab order by tab group. One undo step.
void SortTabsCommand(Session &s, const Invocation &inv, std::ostream &out);

} // namespace plinth::app

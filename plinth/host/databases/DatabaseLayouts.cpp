// The database's layout tabs: tab order, tab-group order and the tab panel.
#include "plinth/host/databases/Database.h"

namespace plinth::databases {

void Database::UpdateTabPanel() {
  Request("UpdateTabPanel");
  tabPanel_.Update(layouts_, layoutOrder_);
}

void Database::InvalidateTabPanel() {
  Request("InvalidateTabPanel");
  tabPanel_.Invalidate();
}

const drawing::TabPanel &Database::TabPanel() const {
  if (!tabPanel_.IsValid())
    tabPanel_.Update(layouts_, layoutOrder_);
  return tabPanel_;
}

} // namespace plinth::databases

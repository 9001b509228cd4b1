/*
 * Builds the tab list from the layout records and a separate order list, then marks it valid;
 * Invalidate only drops that mark, so the old tabs stay readable until the next Update.
 */
#include "plinth/host/drawing/TabPanel.h"

#include <unordered_set>

#include "plinth/host/drawing/Layout.h"

namespace plinth::drawing {

namespace {
LayoutTab TabOf(const Layout &record) {
  return {record.ID, record.Name, record.TabGroup, record.TabColor,
          record.TabHide};
}
} // namespace

void TabPanel::Update(const LayoutCollection &layouts,
                      const std::vector<std::uint32_t> &order) {
  tabs_.clear();
  std::unordered_set<std::uint32_t> shown;
  // IDs without a record and repeats are skipped: order 3, 3, 9, 1 with records 1, 2, 3 gives tabs
  // 3, 1, 2.
  for (std::uint32_t id : order)
    if (const Layout *record = layouts[id]; record && shown.insert(id).second)
      tabs_.push_back(TabOf(*record));
  for (const Layout *record : layouts.Records())
    if (!shown.count(record->ID))
      tabs_.push_back(TabOf(*record));
  valid_ = true;
  ++updates_;
}

const LayoutTab *TabPanel::Find(std::uint32_t layoutID) const {
  for (const LayoutTab &tab : tabs_)
    if (tab.LayoutID == layoutID)
      return &tab;
  return nullptr;
}

} // namespace plinth::drawing

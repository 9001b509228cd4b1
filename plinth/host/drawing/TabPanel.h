#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plinth::drawing {

class LayoutCollection;

// One tab of the layout tab panel, as the panel shows it.
struct LayoutTab {
  std::uint32_t LayoutID = 0;
  std::string Name;
  std::string TabGroup; // empty: the tab belongs to no group
  std::uint32_t TabColor = 0;
  bool TabHide = false; // kept in the list; the panel leaves it out of view
  friend bool operator==(const LayoutTab &, const LayoutTab &) = default;
};

// The layout tab panel: the tabs of the drawing's layouts in tab order. The
// panel is built from the layout records and the database's layout order; an
// invalidated panel is rebuilt the next time it is read.
class TabPanel {
public:
  // Rebuilds the tabs: first the layouts of `order` that have a record (each
  // once, in that order), then the layouts the order does not name, by
  // ascending ID.
  void Update(const LayoutCollection &layouts,
              const std::vector<std::uint32_t> &order);
  void Invalidate() { valid_ = false; }
  bool IsValid() const { return valid_; }
  const std::vector<LayoutTab> &Tabs() const { return tabs_; }
  // The tab of that layout, or nullptr.
  const LayoutTab *Find(std::uint32_t layoutID) const;
  // How many times the panel was rebuilt.
  std::size_t UpdateCount() const { return updates_; }

private:
  std::vector<LayoutTab> tabs_;
  bool valid_ = false;
  std::size_t updates_ = 0;
};

} // namespace plinth::drawing

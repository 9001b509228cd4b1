#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "plinth/host/forms/FormTypes.h"

namespace plinth::forms {

// A list of text items with a check box each, and the layout properties of the control that
// shows it. The toolkit's view reads the items and reports the user's ticks back through
// SetItemChecked; Changed tells the view that the model changed.
class CheckedListBox {
 public:
  struct Item {
    std::string Text;
    bool Checked = false;
    friend bool operator==(const Item&, const Item&) = default;
  };

  std::string Name;
  int TabIndex = 0;
  Point Location;
  forms::Size Size;
  DockStyle Dock = DockStyle::None;
  forms::BorderStyle BorderStyle = forms::BorderStyle::FixedSingle;
  // Whether the control shrinks to whole rows.
  bool IntegralHeight = true;
  // The height of one row in device pixels, as the toolkit measures it (0 when unknown).
  int ItemHeight = 0;

  // Called after every change of the items or their check states.
  std::function<void()> Changed;

  void Add(std::string text, bool checked);
  void Clear();
  std::size_t Count() const { return items_.size(); }
  const std::vector<Item>& Items() const { return items_; }
  bool GetItemChecked(std::size_t index) const;
  // Out-of-range indexes are ignored.
  void SetItemChecked(std::size_t index, bool checked);
  // The texts of the ticked items, in list order.
  std::vector<std::string> CheckedTexts() const;

  // The current row for the keyboard; -1 for none.
  int SelectedIndex() const { return selected_; }
  void SetSelectedIndex(int index);
  // The keyboard's handling of a key: Up/Down move the current row, Space toggles its tick.
  // False for any other key.
  bool HandleKey(Keys key);

 private:
  void Notify() const;

  std::vector<Item> items_;
  int selected_ = -1;
};

}  // namespace plinth::forms

/*
 * Keeps the ticked items and the current row, and calls Changed when items or ticks change.
 * Keyboard toggling goes through SetItemChecked, so it notifies like any other tick, whereas
 * moving the current row is silent.
 */
#include "plinth/host/forms/CheckedListBox.h"

namespace plinth::forms {

void CheckedListBox::Add(std::string text, bool checked) {
  items_.push_back({std::move(text), checked});
  Notify();
}

void CheckedListBox::Clear() {
  items_.clear();
  selected_ = -1;
  Notify();
}

bool CheckedListBox::GetItemChecked(std::size_t index) const {
  return index < items_.size() && items_[index].Checked;
}

void CheckedListBox::SetItemChecked(std::size_t index, bool checked) {
  // Setting the state an item already has returns early, so a view that reports a tick back does
  // not set off another notification.
  if (index >= items_.size() || items_[index].Checked == checked) return;
  items_[index].Checked = checked;
  Notify();
}

std::vector<std::string> CheckedListBox::CheckedTexts() const {
  std::vector<std::string> texts;
  for (const Item& item : items_)
    if (item.Checked) texts.push_back(item.Text);
  return texts;
}

void CheckedListBox::SetSelectedIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) return;
  selected_ = index;
}

bool CheckedListBox::HandleKey(Keys key) {
  const int count = static_cast<int>(items_.size());
  switch (key) {
    case Keys::Down:
      // From -1 (no row) Down goes to row 0; at the last row it stays, yet the key still counts as
      // consumed.
      if (selected_ + 1 < count) ++selected_;
      return true;
    case Keys::Up:
      if (selected_ > 0) --selected_;
      return true;
    case Keys::Space:
      if (selected_ >= 0) SetItemChecked(static_cast<std::size_t>(selected_), !items_[selected_].Checked);
      return true;
    default:
      return false;
  }
}

void CheckedListBox::Notify() const {
  if (Changed) Changed();
}

}  // namespace plinth::forms

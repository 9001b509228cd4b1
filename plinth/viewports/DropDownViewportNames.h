#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plinth/host/forms/CheckedListBox.h"
#include "plinth/host/forms/ValueEditor.h"
#include "plinth/host/forms/Window.h"

namespace plinth::databases {
class Database;
}

namespace plinth::entities::drawing {

// The drop-down of the viewport-names editor: a borderless tool window holding a check-box
// list of the offered names. Closing it for any reason but Escape hands the ticked names,
// as one CSV text, to the value handler, once.
class DropDownViewportNames : public forms::Window {
 public:
  static constexpr const char* WindowName = "DropDownViewportNames";
  // The size the window is designed at (96 dpi), and the most it grows to.
  static constexpr forms::Size DesignClientSize{98, 128};
  static constexpr int DesignMaximumHeight = 300;

  DropDownViewportNames();
  ~DropDownViewportNames() override;
  using forms::Window::Dispose;

  // Lists `items` in order, ticking those among the names of the CSV text `value`
  // (exact, case-sensitive).
  void SetItems(const std::vector<std::string>& items, const std::string& value);
  // Keeps the handler and sizes and places the window at the cell.
  void SetCellData(const forms::Rect& cellBounds, forms::ValueChangedEventHandler eventHandler);

  forms::CheckedListBox& List() { return checkedListBox; }
  const forms::CheckedListBox& List() const { return checkedListBox; }
  bool Escaped() const { return escape; }
  bool Delivered() const { return closed; }
  // Selected names of the value that are not among the items: not shown, and dropped from
  // the committed value.
  const std::vector<std::string>& NamesNotOffered() const { return notOffered; }

 protected:
  bool ProcessDialogKey(forms::Keys key) override;
  void OnShown() override;
  void OnClosed() override;
  void Dispose(bool disposing) override;

 private:
  forms::CheckedListBox checkedListBox;
  forms::ComponentContainer components;
  std::vector<std::string> notOffered;
  bool closed = false;
  bool escape = false;
  forms::ValueChangedEventHandler eventHandler;
};

// The property-view editor of a value holding viewport names as CSV text: shows the names
// joined by "," and opens a DropDownViewportNames with the offered Items.
class DropDownViewportNamesEditor : public forms::ValueEditor {
 public:
  // The names offered, in display order; set by the creator.
  std::vector<std::string> Items;
  // The database the editor works for; set by the creator, not used by the editor.
  databases::Database* Database = nullptr;
  // Raised (with the editor) each time a drop-down is about to open.
  std::vector<std::function<void(DropDownViewportNamesEditor& sender)>> Shown;

  bool IsDialog() const override { return false; }
  // "Nothing" for "", else the CSV entries joined by ",".
  std::string ValueToDisplayText(const std::string& value) const override;
  void ShowDropDown(forms::Window* owner, const forms::Rect& cellBounds, const std::string& value,
                    forms::ValueChangedEventHandler eventHandler) override;
  // The drop-down opened last (kept until the next one opens or the editor goes), or
  // nullptr.
  DropDownViewportNames* CurrentDropDown() const { return dropDown_.get(); }

 private:
  std::unique_ptr<DropDownViewportNames> dropDown_;
  // The drop-down before: its handler may be the caller that opens the next one, so it
  // lives until the one after.
  std::unique_ptr<DropDownViewportNames> previous_;
};

}  // namespace plinth::entities::drawing

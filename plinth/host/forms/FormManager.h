#pragma once

#include <cstddef>
#include <vector>

namespace plinth::forms {
class Window;
}

namespace plinth::application {

// The application's register of open drop-down windows: a drop-down registers itself when
// shown and leaves when closed; the application closes them all when the user turns to
// something else (a click elsewhere, another cell, the main window moving).
class FormManager {
 public:
  static FormManager& Current();

  void AddDropDown(forms::Window* window);
  void Remove(forms::Window* window);
  bool Contains(const forms::Window* window) const;
  std::size_t DropDownCount() const { return dropDowns_.size(); }
  // Closes every registered drop-down, the newest first.
  void CloseDropDowns();

 private:
  std::vector<forms::Window*> dropDowns_;
};

}  // namespace plinth::application

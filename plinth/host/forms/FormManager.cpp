/*
 * Holds non-owning pointers to open drop-downs in the order they were added, so closing can run
 * from newest to oldest. A window must be removed before it is destroyed.
 */
#include "plinth/host/forms/FormManager.h"

#include <algorithm>

#include "plinth/host/forms/Window.h"

namespace plinth::application {

FormManager& FormManager::Current() {
  static FormManager manager;
  return manager;
}

void FormManager::AddDropDown(forms::Window* window) {
  if (window && !Contains(window)) dropDowns_.push_back(window);
}

void FormManager::Remove(forms::Window* window) {
  dropDowns_.erase(std::remove(dropDowns_.begin(), dropDowns_.end(), window), dropDowns_.end());
}

bool FormManager::Contains(const forms::Window* window) const {
  return std::find(dropDowns_.begin(), dropDowns_.end(), window) != dropDowns_.end();
}

void FormManager::CloseDropDowns() {
  // Closing removes the window from the list: work on a copy.
  const std::vector<forms::Window*> open(dropDowns_.rbegin(), dropDowns_.rend());
  // Closing one window may take others off the register, so each pointer is looked up again before
  // it is used.
  for (forms::Window* window : open)
    if (Contains(window)) window->Close();
}

}  // namespace plinth::application

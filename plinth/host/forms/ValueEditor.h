#pragma once

#include <functional>
#include <string>

#include "plinth/host/forms/FormTypes.h"

namespace plinth::forms {

class Window;

// Receives the new text of a value that an editor changed.
using ValueChangedEventHandler = std::function<void(const std::string& value)>;

// A property-view value editor: it shows a value as text and, on request, opens its own
// editing window (a drop-down under the value's cell, or a dialog).
class ValueEditor {
 public:
  virtual ~ValueEditor() = default;
  // True for an editor that opens a dialog, false for a drop-down.
  virtual bool IsDialog() const = 0;
  // The text the property view shows for a value; the value itself by default.
  virtual std::string ValueToDisplayText(const std::string& value) const { return value; }
  // Opens the editing window for `value` at the cell (screen coordinates), owned by
  // `owner` (nullptr: no owner). The window reports the new value through `handler`.
  virtual void ShowDropDown(Window* owner, const Rect& cellBounds, const std::string& value,
                            ValueChangedEventHandler handler) = 0;
};

}  // namespace plinth::forms

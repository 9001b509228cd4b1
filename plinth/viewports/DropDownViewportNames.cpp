// The viewport-names editor and its drop-down window: layout and sizing, keys, and the CSV
// text going in and coming out.
#include "plinth/viewports/DropDownViewportNames.h"

#include <algorithm>
#include <unordered_set>

#include "plinth/host/forms/ControlPaint.h"
#include "plinth/host/forms/DpiHelper.h"
#include "plinth/host/forms/FormManager.h"
#include "plinth/host/forms/Platform.h"
#include "plinth/host/math/StringConvert.h"

namespace plinth::entities::drawing {

namespace {

// The names of a value; a text that is not one CSV record (an unclosed quote) counts as one
// name, so that it is shown and survives an open and close of the drop-down.
std::vector<std::string> SplitNames(const std::string& value) {
  return math::StringConvert::SplitCsvString(value).value_or(std::vector<std::string>{value});
}

}  // namespace

DropDownViewportNames::DropDownViewportNames() {
  using application::DpiHelper;
  const forms::Size client = DpiHelper::ToDevice(DesignClientSize);
  checkedListBox.Name = "checkedListBox";
  checkedListBox.Dock = forms::DockStyle::Fill;
  checkedListBox.BorderStyle = forms::BorderStyle::None;
  checkedListBox.IntegralHeight = false;
  checkedListBox.TabIndex = 0;
  checkedListBox.Location = {0, 0};
  checkedListBox.Size = client;
  AddControl(checkedListBox);
  Name = WindowName;
  BackColor = forms::SystemColor::Window;
  BorderStyle = forms::FormBorderStyle::FixedToolWindow;
  ControlBox = false;
  ShowInTaskbar = false;
  StartPosition = forms::FormStartPosition::Manual;
  SetClientSize(client);
  DpiHelper::SetupDefaultFont(*this);
  checkedListBox.ItemHeight = forms::Platform::Current().ListItemHeight(Font);
}

DropDownViewportNames::~DropDownViewportNames() { Dispose(); }

void DropDownViewportNames::SetItems(const std::vector<std::string>& items, const std::string& value) {
  const std::vector<std::string> selected = SplitNames(value);
  const std::unordered_set<std::string> selectedSet(selected.begin(), selected.end());
  const std::unordered_set<std::string> offered(items.begin(), items.end());
  checkedListBox.Clear();
  for (const std::string& item : items) checkedListBox.Add(item, selectedSet.count(item) > 0);
  notOffered.clear();
  for (const std::string& name : selected)
    if (!offered.count(name) && std::find(notOffered.begin(), notOffered.end(), name) == notOffered.end())
      notOffered.push_back(name);
}

void DropDownViewportNames::SetCellData(const forms::Rect& cellBounds, forms::ValueChangedEventHandler handler) {
  eventHandler = std::move(handler);
  const forms::Platform& platform = forms::Platform::Current();
  const int maximum = application::DpiHelper::ToDevice(DesignMaximumHeight);
  const int border = platform.BorderHeight();
  const int itemHeight = checkedListBox.ItemHeight;
  forms::Size size = GetSize();
  if (cellBounds.Width > size.Width) size.Width = cellBounds.Width;
  size.Height = 2 * border + static_cast<int>(checkedListBox.Count()) * itemHeight;
  // Rows of no height (a toolkit that cannot measure them) never need a scroll bar.
  if (size.Height > maximum && itemHeight > 0) {
    const int rows = maximum / itemHeight;
    size.Height = rows * itemHeight + 2 * border;
    size.Width += platform.VerticalScrollBarWidth();
  }
  SetBounds(forms::ControlPaint::GetDropDownBounds(cellBounds, size));
}

bool DropDownViewportNames::ProcessDialogKey(forms::Keys key) {
  switch (key) {
    case forms::Keys::Enter:
      Close();
      return true;
    case forms::Keys::Escape:
      escape = true;
      Close();
      return true;
    default:
      return Window::ProcessDialogKey(key);
  }
}

void DropDownViewportNames::OnShown() {
  Window::OnShown();
  application::FormManager::Current().AddDropDown(this);
}

void DropDownViewportNames::OnClosed() {
  Window::OnClosed();
  application::FormManager::Current().Remove(this);
  if (closed) return;
  closed = true;
  if (escape || !eventHandler) return;
  // Only what the list offers can be committed: a selected name that is not among the items
  // was never shown and is dropped.
  const std::vector<std::string> names = checkedListBox.CheckedTexts();
  // The handler is called from a copy: it may open the next drop-down or drop this one.
  const forms::ValueChangedEventHandler handler = eventHandler;
  handler(math::StringConvert::GetCsvString(names));
}

void DropDownViewportNames::Dispose(bool disposing) {
  // A window that is disposed while open delivers nothing: whoever gave the handler may be
  // gone already. Closing it is what commits.
  closed = true;
  if (disposing) components.Dispose();
  Window::Dispose(disposing);
  application::FormManager::Current().Remove(this);
}

std::string DropDownViewportNamesEditor::ValueToDisplayText(const std::string& value) const {
  if (value.empty()) return "Nothing";
  const std::vector<std::string> names = SplitNames(value);
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) text += (i ? "," : "") + names[i];
  return text;
}

void DropDownViewportNamesEditor::ShowDropDown(forms::Window* owner, const forms::Rect& cellBounds,
                                               const std::string& value,
                                               forms::ValueChangedEventHandler eventHandler) {
  for (const auto& f : Shown) f(*this);
  // A drop-down still open from before closes (and commits) first.
  if (dropDown_) dropDown_->Close();
  previous_ = std::move(dropDown_);
  dropDown_ = std::make_unique<DropDownViewportNames>();
  dropDown_->SetItems(Items, value);
  dropDown_->SetCellData(cellBounds, std::move(eventHandler));
  dropDown_->Show(owner);
}

}  // namespace plinth::entities::drawing

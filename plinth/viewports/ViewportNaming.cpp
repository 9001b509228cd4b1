// Viewport: the name, the title and the referenced viewport names in their simple forms;
// the naming parameters and the names editor build on these.
#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::entities::drawing {

void Viewport::SetName(const std::string& name) {
  if (name.empty()) {
    if (d.dependOnLayout) return;
    Backup();
    d.dependOnLayout = true;
    UpdateNameDependOnLayout();
    return;
  }
  if (!d.dependOnLayout && d.name == name) return;
  UpdateMember();
  Backup();
  d.dependOnLayout = false;
  d.name = name;
  if (Record* r = HostRecord()) {
    r->Name = name;
    r->Title = Title();
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
  }
}

void Viewport::UpdateNameDependOnLayout() {
  UpdateMember();
  Backup();
  databases::Database* db = Db();
  if (plinth::drawing::Layout* layout = db ? db->Layouts()[d.layoutID] : nullptr) d.name = layout->Name;
  if (Record* r = HostRecord()) {
    r->Name = Name();
    r->Title = Title();
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
  }
}

std::string Viewport::Title() const {
  return Name() + " 1/" + math::StringConvert::ToString(ScaleDenominator()) + " [" + ViewName() + "]";
}

std::string Viewport::ReferenceViewportNames() const {
  if (d.referenceViewportNames) return *d.referenceViewportNames;
  std::vector<std::string> names;
  if (d.viewportNames && !d.viewportNames->empty()) {
    std::size_t start = 0;
    const std::string& text = *d.viewportNames;
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
      names.push_back(text.substr(start, comma - start));
    names.push_back(text.substr(start));
  }
  return math::StringConvert::GetCsvString(names);
}

void Viewport::SetReferenceViewportNames(const std::string& names) {
  if (ReferenceViewportNames() == names) return;
  UpdateMember();
  Backup();
  d.referenceViewportNames = names;
  const std::vector<std::string> list = math::StringConvert::SplitCsvString(names).value_or(std::vector<std::string>{});
  if (list.empty()) {
    d.viewportNames.reset();
  } else {
    std::string joined = list.front();
    for (std::size_t i = 1; i < list.size(); ++i) joined += "," + list[i];
    d.viewportNames = joined;
  }
  if (Record* r = HostRecord()) {
    r->ViewportNames = list.empty() ? std::nullopt : std::optional<std::vector<std::string>>(list);
    r->UpdateDrawEntity = true;
    RequestRedrawLayout();
  }
}

}  // namespace plinth::entities::drawing

// Layout: the property setters, masks, print designs and drawing-information
// values.
#include <algorithm>
#include <cmath>

#include "plinth/host/databases/Database.h"
#include "plinth/layouts/Layout.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::entities::drawing {

namespace {

// Only the upper bound is applied: 5000 becomes 4000, while 297 passes unchanged.
float CutSide(float side) {
  return side > Layout::MaximumPaperSide ? Layout::MaximumPaperSide : side;
}

// A record's member wins over the own field, since the host may have changed it after the last
// pull. Both are cloned, so editing the answer reaches neither.
template <class R>
R CurrentOf(const std::optional<R> &own, const R *recordMember) {
  if (recordMember)
    return recordMember->Clone();
  return own ? own->Clone() : R();
}

// Null and an empty set both end as an absent field, so having no designs has one stored form.
template <class R>
void StorePrintDesigns(std::optional<R> &own, const R *value) {
  if (!value || value->Count() == 0)
    own.reset();
  else
    own = value->Clone();
}

// The record's member always exists, so an absent own set has to be shown there by clearing;
// skipping that would leave the old designs in the record.
template <class R>
void PushPrintDesigns(const std::optional<R> &own, R &member) {
  if (own)
    own->CopyTo(member);
  else
    member.Clear();
}

} // namespace

void Layout::RequestRedraw() {
  if (databases::Database *db = GetDatabase())
    db->SetRedrawLayout(ID());
}

void Layout::PublishTab(Record *record) {
  if (!record)
    return;
  record->TabColor = tabColor;
  record->TabGroup = tabGroup;
  record->TabHide = tabHide;
  // The database pointer needs no check: HostRecord answers nullptr outside a database, so a
  // record at hand implies one.
  GetDatabase()->UpdateTabPanel();
}

// --- sheet and tab
// ------------------------------------------------------------------------------

void Layout::SetName(const std::string &value) {
  if (value == name)
    return;
  // The pull precedes the snapshot, as in the other setters that do both, so that mask changes
  // made by the host are part of the state undo returns to; otherwise undo would bring back older
  // masks.
  UpdateMasks();
  Backup();
  name = value;
  Record *r = HostRecord();
  if (!r)
    return;
  // Dependent viewports take their name from the record.
  r->Name = name;
  const std::vector<plinth::drawing::Viewport *> records =
      r->ViewportList.List();
  for (const plinth::drawing::Viewport *v : records)
    if (auto *viewport = dynamic_cast<Viewport *>(FindEntity(v->ID));
        viewport && viewport->DependOnLayout())
      viewport->UpdateNameDependOnLayout();
  GetDatabase()->UpdateTabPanel();
}

void Layout::SetPaperSize(math::SizeF value) {
  // Cutting comes before the comparison, so asking for 5000 x 4000 on a 4000 x 4000 sheet is no
  // change and takes no snapshot.
  value = {CutSide(value.Width), CutSide(value.Height)};
  if (value == paperSize)
    return;
  UpdateMasks();
  Backup();
  paperSize = value;
  if (Record *r = HostRecord()) {
    r->Size = paperSize;
    // PaperFullName works from the field, so paperSize has to be assigned before this line.
    r->PaperName = PaperFullName();
  }
  RequestRedraw();
}

void Layout::SetPaperWidth(float value) {
  SetPaperSize({value, paperSize.Height});
}

void Layout::SetPaperHeight(float value) {
  SetPaperSize({paperSize.Width, value});
}

std::string Layout::PaperName() const {
  return Record::SizeToPaperName(paperSize);
}

std::string Layout::PaperFullName() const {
  return Record::SizeToPaperFullName(paperSize);
}

bool Layout::SetPaperName(const std::string &value) {
  // On a sheet of no listed paper PaperName() is empty, so an empty value also counts as the
  // current name and answers true.
  if (value == PaperName())
    return true;
  const math::SizeF size = Record::PaperNameToSize(value);
  if (size.Width == 0.0f && size.Height == 0.0f)
    return false;
  SetPaperSize(size);
  return true;
}

void Layout::SetPrintMark(std::int32_t value) {
  if (value == printMark)
    return;
  UpdateMasks();
  Backup();
  printMark = value;
  if (Record *r = HostRecord())
    r->PrintMark = printMark;
}

void Layout::SetTabColor(std::uint32_t value) {
  if (value == tabColor)
    return;
  UpdateMasks();
  Backup();
  tabColor = value;
  PublishTab(HostRecord());
}

void Layout::SetTabGroup(const std::string &value) {
  if (value == tabGroup)
    return;
  UpdateMasks();
  Backup();
  tabGroup = value;
  PublishTab(HostRecord());
}

void Layout::SetTabHide(bool value) {
  if (value == tabHide)
    return;
  UpdateMasks();
  Backup();
  tabHide = value;
  PublishTab(HostRecord());
}

std::string Layout::TabGroupText() const {
  return tabGroup.empty() ? Record::UnsetTabGroupText : tabGroup;
}

std::string Layout::FullName() const { return TabGroupText() + "-" + name; }

// --- masks and print designs
// --------------------------------------------------------------------

template <class R>
bool Layout::AssignMask(std::optional<R> &own, const R &value) {
  // The pull comes first because the comparison has to be with what the record shows now, not with
  // the field's older state.
  UpdateMasks();
  // An absent mask counts as empty, so assigning an empty one to it changes nothing and creates no
  // field.
  const bool unchanged = own ? own->Equals(value) : value.IsEmpty();
  if (unchanged)
    return false;
  Backup();
  if (!own)
    own.emplace();
  value.CopyTo(*own);
  return true;
}

void Layout::PublishLayerMask(Record *record) {
  if (!record)
    return;
  record->UpdateDrawEntityByLayer = true;
  databases::Database *db = GetDatabase();
  db->SetRedrawLayout(ID());
  db->SetUpdateShadingEntityByLayout(ID());
}

Layout::Mask Layout::LayerMask() const {
  const Record *r = HostRecord();
  return CurrentOf(layerMask, r ? &r->LayerMask : nullptr);
}

void Layout::SetLayerMask(const Mask &value) {
  if (!AssignMask(layerMask, value))
    return;
  if (Record *r = HostRecord()) {
    layerMask->CopyTo(r->LayerMask);
    PublishLayerMask(r);
  }
}

Layout::Mask::Flags Layout::LayerMaskFlags(std::uint32_t layerID) const {
  if (const Record *r = HostRecord())
    return r->LayerMask.Get(layerID);
  return layerMask ? layerMask->Get(layerID) : Mask::Flags::None;
}

void Layout::SetLayerMaskFlags(std::uint32_t layerID, Mask::Flags flags) {
  // The whole own mask is copied into the record below, so without this pull one layer's change
  // would overwrite the flags the host had set in the record since.
  UpdateMasks();
  if (LayerMaskFlags(layerID) == flags)
    return;
  Backup();
  if (!layerMask)
    layerMask.emplace();
  layerMask->Set(layerID, flags);
  if (Record *r = HostRecord()) {
    layerMask->CopyTo(r->LayerMask);
    PublishLayerMask(r);
  }
}

Layout::ExternalMask Layout::ExternalLayerMask() const {
  const Record *r = HostRecord();
  return CurrentOf(externalLayerMask, r ? &r->ExternalLayerMask : nullptr);
}

void Layout::SetExternalLayerMask(const ExternalMask &value) {
  if (!AssignMask(externalLayerMask, value))
    return;
  if (Record *r = HostRecord()) {
    externalLayerMask->CopyTo(r->ExternalLayerMask);
    PublishLayerMask(r);
  }
}

Layout::Mask Layout::ExternalGroupMask() const {
  const Record *r = HostRecord();
  return CurrentOf(externalGroupMask, r ? &r->ExternalGroupMask : nullptr);
}

void Layout::SetExternalGroupMask(const Mask &value) {
  if (!AssignMask(externalGroupMask, value))
    return;
  if (Record *r = HostRecord())
    externalGroupMask->CopyTo(r->ExternalGroupMask);
}

Layout::PrintDesigns Layout::LayerPrintDesigns() const {
  return CurrentOf<PrintDesigns>(layerPrintDesigns, nullptr);
}

void Layout::SetLayerPrintDesigns(const PrintDesigns *value) {
  // Compared without a pull, because the pull brings in masks and external designs only and cannot
  // alter this field.
  if (PrintDesigns::Equals(layerPrintDesigns ? &*layerPrintDesigns : nullptr,
                           value))
    return;
  UpdateMasks();
  Backup();
  StorePrintDesigns(layerPrintDesigns, value);
  if (Record *r = HostRecord()) {
    PushPrintDesigns(layerPrintDesigns, r->LayerPrintDesigns);
    r->UpdateDrawEntityByLayer = true;
    GetDatabase()->SetRedrawLayout(ID());
  }
}

Layout::ExternalPrintDesigns Layout::ExternalLayerPrintDesigns() const {
  const Record *r = HostRecord();
  return CurrentOf(externalLayerPrintDesigns,
                   r ? &r->ExternalLayerPrintDesigns : nullptr);
}

void Layout::SetExternalLayerPrintDesigns(const ExternalPrintDesigns *value) {
  // Unlike the layout's own designs, these can be changed in the record by the host, so the pull
  // has to precede the comparison.
  UpdateMasks();
  if (ExternalPrintDesigns::Equals(
          externalLayerPrintDesigns ? &*externalLayerPrintDesigns : nullptr,
          value))
    return;
  Backup();
  StorePrintDesigns(externalLayerPrintDesigns, value);
  if (Record *r = HostRecord()) {
    PushPrintDesigns(externalLayerPrintDesigns, r->ExternalLayerPrintDesigns);
    r->UpdateDrawEntityByLayer = true;
    GetDatabase()->SetRedrawLayout(ID());
  }
}

void Layout::InitializeLayerMaskFromDatabase() {
  databases::Database *db = GetDatabase();
  if (!db)
    return;
  // This snapshot is taken whether or not a layer carries the mark; the setters below add theirs
  // only when a mask really changes.
  Backup();
  // The loop works on a copy and assigns it once, so the redraw is asked for once rather than for
  // each hidden layer.
  Mask mask = LayerMask();
  for (const plinth::drawing::Layer *layer : db->Layers().LayerCollection())
    if (layer->HideOfCreateLayout)
      mask.SetDisplay(layer->ID, false);
  SetLayerMask(mask);
  ExternalMask external = ExternalLayerMask();
  for (std::uint32_t externalID : db->ExternalIDs()) {
    const databases::Database *x = db->ExternalDatabase(externalID);
    if (!x)
      continue;
    // Edits through this reference land in the local copy, under the ID the external database
    // gives itself; the record sees them only at the final assignment.
    Mask &inner = external.GetMask(x->ExternalID());
    for (const plinth::drawing::Layer *layer : x->Layers().LayerCollection())
      if (layer->HideOfCreateLayout)
        inner.SetDisplay(layer->ID, false);
  }
  SetExternalLayerMask(external);
}

// --- drawing-information values
// -----------------------------------------------------------------

std::optional<std::string>
Layout::DrawingInfoProperty(const std::string &propertyName) const {
  const databases::Database *db = GetDatabase();
  if (!db)
    return drawingInfoProperties ? drawingInfoProperties->Get(propertyName)
                                 : std::nullopt;
  const tools::ExternalDocumentPropertyData &outside =
      db->ExternalDocumentPropertyData();
  // The external source is asked by the tab group field itself, not by TabGroupText(), and by the
  // layout name, so renaming or regrouping the layout can change the value found.
  if (outside.HasDrawingInfoPropertyValues() &&
      outside.ContainsDrawingInfoProperty(tabGroup, name, propertyName))
    return outside.DrawingInfoProperty(tabGroup, name, propertyName);
  const tools::CustomPropertySetting *definition =
      db->DrawingInfoPropertySettings().Find(propertyName);
  // An own value whose definition is gone stays stored but is not shown.
  if (!definition)
    return std::nullopt;
  if (drawingInfoProperties && drawingInfoProperties->Contains(propertyName))
    return drawingInfoProperties->Get(propertyName);
  if (definition->IsTextPropertySetting())
    return definition->InitKey.value_or(std::string());
  return std::nullopt;
}

bool Layout::SetDrawingInfoProperty(const std::string &propertyName,
                                    const std::string &value) {
  // The comparison is with the effective value, so giving a text property the initial text it
  // already shows answers true without storing it, and ContainsDrawingInfoProperty stays false.
  if (DrawingInfoProperty(propertyName) == value)
    return true;
  const databases::Database *db = GetDatabase();
  if (!db || !db->DrawingInfoPropertySettings().Contains(propertyName))
    return false;
  Backup();
  if (!drawingInfoProperties)
    drawingInfoProperties.emplace();
  drawingInfoProperties->Set(propertyName, value);
  NotifyFrame();
  return true;
}

void Layout::RemoveDrawingInfoProperty(const std::string &propertyName) {
  if (!ContainsDrawingInfoProperty(propertyName))
    return;
  Backup();
  drawingInfoProperties->Remove(propertyName);
  NotifyFrame();
}

void Layout::SetDrawingInfoProperty(const tools::CustomProperties *properties) {
  Backup();
  if (properties)
    drawingInfoProperties = properties->Clone();
  else
    drawingInfoProperties.reset();
  NotifyFrame();
}

bool Layout::ContainsDrawingInfoProperty(
    const std::string &propertyName) const {
  return drawingInfoProperties && drawingInfoProperties->Contains(propertyName);
}

void Layout::NotifyFrame() {
  databases::Database *db = GetDatabase();
  // A changed value calls for a redraw only on a layout the frame setting refers to; for others,
  // and outside a database, nothing is marked.
  if (!db || !db->FrameExternalReferenceSetting().IsReference(ID()))
    return;
  Record *r = HostRecord();
  if (!r)
    return;
  r->UpdateDrawEntityOfFrameExternalReference = true;
  db->SetRedrawLayout(ID());
}

} // namespace plinth::entities::drawing

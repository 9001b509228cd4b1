// Layout: fields, persistence, parameters, database events, the record and
// drawing hooks.
#include "plinth/layouts/Layout.h"

#include <unordered_set>

#include "plinth/frame/Change.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/math/Line.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::entities::drawing {

namespace {

// Saves and loads a layout's fields, offers them as named parameters, keeps its paper-space record
// in step and describes the sheet for drawing and picking. The entity's own fields are what undo
// and saving work on, while the database's record of the same ID is what gets drawn. State flows
// both ways: ResetDatabaseLayout pushes the fields into the record when the entity is added or
// restored, and UpdateMasks pulls back what the host may have changed there. Write depends on that
// pull coming before it stores the masks. The drawing hooks use only the entity's ID and paper
// size.
constexpr const char *kName = "Name";
constexpr const char *kPrintMark = "PrintMark";
constexpr const char *kTabColor = "TabColor";
constexpr const char *kTabGroup = "TabGroup";
constexpr const char *kTabHide = "TabHide";
constexpr const char *kHeight = "Height";
constexpr const char *kWidth = "Width";
// The masks, print designs and drawing-information values each write their entries under their own
// prefix, so they can share the layout's dictionary. Read and Write use the same constants;
// changing one would make values saved under the old key unreachable.
constexpr const char *kLayerMaskPrefix = "LM.";
constexpr const char *kExternalLayerMaskPrefix = "ELM.";
constexpr const char *kExternalGroupMaskPrefix = "EGLM.";
constexpr const char *kLayerPrintDesignsPrefix = "LPD.";
constexpr const char *kExternalLayerPrintDesignsPrefix = "ELPD.";
constexpr const char *kDrawingInfoPrefix = "DrawingInfoProperties.";

constexpr const char *kCategory = "Layout";
// Property IDs start with this category, followed by the parameter name. GetPropertyIDs builds
// them and GetPropertyState recognises them by the same text, so the two must stay in agreement.
constexpr std::string_view kDrawingInfoCategory = "LayoutDrawingInfo.";
constexpr std::string_view kDrawingInfoStatePrefix = "DrawingInfo.";

// An absent source makes the target absent too, so "no record" survives a copy and is not turned
// into an empty record.
template <class R>
void CopyRecord(std::optional<R> &target, const std::optional<R> &source) {
  if (!source) {
    target.reset();
    return;
  }
  if (!target)
    target.emplace();
  source->CopyTo(*target);
}

// An empty record is dropped after reading, so a layout saved without entries under the prefix
// comes back with no record. This also undoes the effect of UpdateMasks, which creates own records
// even when the database's are empty.
template <class R>
void ReadRecord(tools::DictionaryReader &reader, const char *prefix,
                std::optional<R> &record) {
  if (!record)
    record.emplace();
  record->Read(reader, prefix);
  if (record->Count() == 0)
    record.reset();
}

// An absent record writes nothing, which ReadRecord turns back into an absent one.
template <class R>
void WriteRecord(tools::DictionaryWriter &writer, const char *prefix,
                 const std::optional<R> &record) {
  if (record)
    record->Write(writer, prefix);
}

// The record's members always exist, so absence is expressed by clearing them. Without the Clear,
// undoing the first mask of a layout would leave that mask in force in the record.
template <class R> void PushRecord(const std::optional<R> &own, R &member) {
  if (own)
    own->CopyTo(member);
  else
    member.Clear();
}

template <class R> const R *AsPointer(const std::optional<R> &own) {
  return own ? &*own : nullptr;
}

// substr cuts its count to the text's length, so a text shorter than the prefix simply compares
// unequal: "TabHide" against "DrawingInfoProperty_" gives false.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

} // namespace

const ParameterTable<Layout> &Layout::Parameters() {
  // Built once, on the first call, and then shared by all layouts; the entries therefore hold no
  // state of a particular layout.
  static const ParameterTable<Layout> table = [] {
    Parameter<Layout> paperName;
    paperName.Name = "PaperName";
    paperName.Category = kCategory;
    paperName.Get = [](const Layout &l) { return l.PaperName(); };
    // SetPaperName can refuse a text, and its answer is handed on so that the caller learns of an
    // unknown paper name.
    paperName.Set = [](Layout &l, const std::string &text) {
      return l.SetPaperName(text);
    };
    // An empty name is taken as the setter takes it; CheckParameters reports it (and the
    // tool's set refuses what the check reports).
    Parameter<Layout> name = MakeParameter<std::string, Layout>(
        "Name", kCategory, &Layout::Name, &Layout::SetName);
    return ParameterTable<Layout>{
        name,
        paperName,
        MakeParameter<float, Layout>("PaperWidth", kCategory,
                                     &Layout::PaperWidth,
                                     &Layout::SetPaperWidth),
        MakeParameter<float, Layout>("PaperHeight", kCategory,
                                     &Layout::PaperHeight,
                                     &Layout::SetPaperHeight),
        MakeParameter<std::int32_t, Layout>(
            "PrintMark", kCategory, &Layout::PrintMark, &Layout::SetPrintMark),
        MakeParameter<std::uint32_t, Layout>("TabColor", "", &Layout::TabColor,
                                             &Layout::SetTabColor),
        MakeParameter<std::string, Layout>("TabGroup", "", &Layout::TabGroup,
                                           &Layout::SetTabGroup),
        MakeParameter<bool, Layout>("TabHide", "", &Layout::TabHide,
                                    &Layout::SetTabHide),
    };
  }();
  return table;
}

std::unique_ptr<databases::DbEntity> Layout::Clone() const {
  return CloneOf(*this);
}

void Layout::Copy(const databases::DbEntity &source) {
  SystemEntity::Copy(source);
  const auto *s = dynamic_cast<const Layout *>(&source);
  // The base part is already copied here; a source of another type leaves the layout's own fields
  // as they were. The self check keeps the records from being copied onto themselves.
  if (!s || s == this)
    return;
  name = s->name;
  paperSize = s->paperSize;
  printMark = s->printMark;
  tabColor = s->tabColor;
  tabGroup = s->tabGroup;
  tabHide = s->tabHide;
  CopyRecord(layerMask, s->layerMask);
  CopyRecord(externalLayerMask, s->externalLayerMask);
  CopyRecord(externalGroupMask, s->externalGroupMask);
  CopyRecord(layerPrintDesigns, s->layerPrintDesigns);
  CopyRecord(externalLayerPrintDesigns, s->externalLayerPrintDesigns);
  drawingInfoProperties = s->drawingInfoProperties;
}

void Layout::Read(tools::DictionaryReader &reader) {
  SystemEntity::Read(reader);
  reader.ReadString(kName, name);
  reader.ReadInt32(kPrintMark, printMark);
  tabColor = 0;
  reader.ReadUInt32(kTabColor, tabColor);
  reader.ReadString(kTabGroup, tabGroup);
  reader.ReadBoolean(kTabHide, tabHide);
  paperSize = {};
  reader.ReadSingle(kHeight, paperSize.Height);
  reader.ReadSingle(kWidth, paperSize.Width);
  ReadRecord(reader, kLayerMaskPrefix, layerMask);
  ReadRecord(reader, kExternalLayerMaskPrefix, externalLayerMask);
  ReadRecord(reader, kExternalGroupMaskPrefix, externalGroupMask);
  ReadRecord(reader, kLayerPrintDesignsPrefix, layerPrintDesigns);
  ReadRecord(reader, kExternalLayerPrintDesignsPrefix,
             externalLayerPrintDesigns);
  // Read into a local first, so that a drawing without such values ends with no property set
  // instead of an empty one, and values held before the read are replaced.
  tools::CustomProperties values;
  values.Read(reader, kDrawingInfoPrefix);
  if (values.Count() == 0)
    drawingInfoProperties.reset();
  else
    drawingInfoProperties = std::move(values);
}

void Layout::Write(tools::DictionaryWriter &writer) {
  SystemEntity::Write(writer);
  // Must run before the records are written, otherwise masks the host changed directly in the
  // record would be missing from the saved drawing. It changes the own fields without taking a
  // snapshot.
  UpdateMasks();
  writer.WriteString(kName, name);
  writer.WriteInt32(kPrintMark, printMark);
  writer.WriteUInt32(kTabColor, tabColor);
  writer.WriteString(kTabGroup, tabGroup);
  writer.WriteBoolean(kTabHide, tabHide);
  writer.WriteSingle(kHeight, paperSize.Height);
  writer.WriteSingle(kWidth, paperSize.Width);
  WriteRecord(writer, kLayerMaskPrefix, layerMask);
  WriteRecord(writer, kExternalLayerMaskPrefix, externalLayerMask);
  WriteRecord(writer, kExternalGroupMaskPrefix, externalGroupMask);
  WriteRecord(writer, kLayerPrintDesignsPrefix, layerPrintDesigns);
  WriteRecord(writer, kExternalLayerPrintDesignsPrefix,
              externalLayerPrintDesigns);
  WriteRecord(writer, kDrawingInfoPrefix, drawingInfoProperties);
}

// The base check runs first and its failure is kept, so one call can report both its messages and
// the empty name. A null errs still gives the right answer, just without text.
bool Layout::CheckParameters(std::vector<std::string> *errs) {
  bool ok = SystemEntity::CheckParameters(errs);
  if (name.empty()) {
    if (errs)
      errs->push_back(EmptyNameMessage);
    ok = false;
  }
  return ok;
}

bool Layout::GetParameter(const std::string &parameter,
                          std::optional<std::string> &value) {
  // The table's parameters are tried first; only a name they don't answer is tested for the
  // drawing-information prefix.
  if (WithParameters::GetParameter(parameter, value))
    return true;
  if (!StartsWith(parameter, DrawingInfoParameterPrefix))
    return false;
  // "DrawingInfoProperty_Scale" asks for the property "Scale". The answer is true for any name
  // with the prefix, even when value stays without content because the property is not defined.
  value =
      DrawingInfoProperty(parameter.substr(DrawingInfoParameterPrefix.size()));
  return true;
}

bool Layout::SetParameter(const std::string &parameter,
                          const std::string &value) {
  if (WithParameters::SetParameter(parameter, value))
    return true;
  if (!StartsWith(parameter, DrawingInfoParameterPrefix))
    return false;
  // Unlike GetParameter, this answers false for an undefined property, since the setter refuses it
  // and stores nothing.
  return SetDrawingInfoProperty(
      parameter.substr(DrawingInfoParameterPrefix.size()), value);
}

std::vector<std::string>
Layout::GetPropertyIDs(const databases::GetPropertyIDsArg &arg) {
  std::vector<std::string> ids = WithParameters::GetPropertyIDs(arg);
  if (const databases::Database *db = GetDatabase()) {
    // A damaged set can hold a definition without a name or a name twice: listed once.
    std::unordered_set<std::string> listed;
    for (const tools::CustomPropertySetting &s :
         db->DrawingInfoPropertySettings())
      if (!s.PropertyName.empty() && listed.insert(s.PropertyName).second)
        ids.push_back(std::string(kDrawingInfoCategory) +
                      std::string(DrawingInfoParameterPrefix) + s.PropertyName);
  }
  return ids;
}

Layout::PropertyState Layout::GetPropertyState(const std::string &propertyID) {
  const PropertyState state = WithParameters::GetPropertyState(propertyID);
  if (state != PropertyState::NotDecided)
    return state;
  // The base has the first word; only IDs it leaves undecided are made editable here, by prefix
  // alone and without asking whether the property is defined.
  if (StartsWith(propertyID, kDrawingInfoCategory) ||
      StartsWith(propertyID, kDrawingInfoStatePrefix))
    return PropertyState::Editable;
  return PropertyState::NotDecided;
}

// --- record
// ---------------------------------------------------------------------------------

Layout::Record *Layout::HostRecord() const {
  // An ID of 0 means the layout has none yet, so no lookup is made.
  return ID() != 0 ? FindLayout(ID()) : nullptr;
}

void Layout::UpdateMasks() {
  const Record *r = HostRecord();
  if (!r)
    return;
  // Creates the own record where it is absent, so after a pull all four are present, though
  // possibly empty.
  const auto pull = [](const auto &member, auto &own) {
    if (!own)
      own.emplace();
    member.CopyTo(*own);
  };
  pull(r->LayerMask, layerMask);
  pull(r->ExternalLayerMask, externalLayerMask);
  pull(r->ExternalGroupMask, externalGroupMask);
  // The layout's own LayerPrintDesigns are left out on purpose: only this entity writes them, so
  // the field is already the current value.
  pull(r->ExternalLayerPrintDesigns, externalLayerPrintDesigns);
}

void Layout::UpdateFromDatabase() {
  // The snapshot has to come first; taken after the pull, it would already hold the host's changes
  // and undo could not take them back.
  Backup();
  UpdateMasks();
}

// Brings the record in line with the fields, creating it when missing. The differences are worked
// out before anything is pushed, because afterwards both sides are equal and the needed redraws
// could no longer be told.
void Layout::ResetDatabaseLayout(databases::DatabaseEventArg e) {
  databases::Database *db = GetDatabase();
  if (!db || ID() == 0)
    return;
  Record *r = db->Layouts()[ID()];
  if (!r) {
    r = db->Layouts().Add(std::make_unique<Record>(ID()));
    // A layout back from undo finds its viewports again; while a drawing is
    // opened each viewport puts itself on its layout.
    if (e.Code != databases::DatabaseEventArg::AddOpening) {
      for (plinth::drawing::Viewport *v : db->Viewports().Records()) {
        // The viewport's record does not yet point to this new record, so the owner is looked up
        // through the viewport entity's LayoutID. Records without a viewport entity, or on another
        // layout, are passed over.
        const auto *viewport =
            dynamic_cast<const Viewport *>(db->FindEntity(v->ID));
        if (!viewport || viewport->LayoutID() != ID())
          continue;
        // The link is kept in both directions, the viewport record pointing to the layout record
        // and the latter listing the viewport.
        v->Layout = r;
        r->ViewportList.Add(v);
      }
      r->ViewportList.Sort();
    }
  } else {
    // Only an existing record is compared. A change of the external group mask is not tested, as
    // it alters nothing drawn.
    if (!Mask::Equals(&r->LayerMask, AsPointer(layerMask)) ||
        !ExternalMask::Equals(&r->ExternalLayerMask,
                              AsPointer(externalLayerMask))) {
      r->UpdateDrawEntityByLayer = true;
      db->SetUpdateShadingEntityByLayout(ID());
    }
    // Print designs are compared only while UpdateDrawEntity is not already set. Unlike a mask
    // change, a difference here asks for no shading update.
    if (!r->UpdateDrawEntity &&
        (!PrintDesigns::Equals(&r->LayerPrintDesigns,
                               AsPointer(layerPrintDesigns)) ||
         !ExternalPrintDesigns::Equals(&r->ExternalLayerPrintDesigns,
                                       AsPointer(externalLayerPrintDesigns))))
      r->UpdateDrawEntityByLayer = true;
  }
  // Compared first so that the tab panel is refreshed only when something it shows has changed,
  // not on each undo step that touches the layout.
  if (r->Name != name || r->TabColor != tabColor || r->TabGroup != tabGroup ||
      r->TabHide != tabHide) {
    r->Name = name;
    r->TabColor = tabColor;
    r->TabGroup = tabGroup;
    r->TabHide = tabHide;
    db->InvalidateTabPanel();
  }
  r->Size = paperSize;
  // Derived from the paperSize field, so it always matches the size stored just above.
  r->PaperName = PaperFullName();
  r->PrintMark = printMark;
  // From here the record's masks and print designs equal the fields, and UpdateMasks would pull
  // back the same values.
  PushRecord(layerMask, r->LayerMask);
  PushRecord(externalLayerMask, r->ExternalLayerMask);
  PushRecord(externalGroupMask, r->ExternalGroupMask);
  PushRecord(layerPrintDesigns, r->LayerPrintDesigns);
  PushRecord(externalLayerPrintDesigns, r->ExternalLayerPrintDesigns);
  db->SetRedrawLayout(ID());
}

void Layout::AddToDatabaseEvent(databases::DatabaseEventArg e) {
  ResetDatabaseLayout(e);
}

void Layout::RestoreToDatabaseEvent(databases::DatabaseEventArg e) {
  ResetDatabaseLayout(e);
}

void Layout::RemoveToDatabaseEvent(databases::DatabaseEventArg e) {
  databases::Database *db = GetDatabase();
  if (!db)
    return;
  // Closing the drawing refreshes no panel.
  if (db->Layouts().Remove(ID()) && e.Code != databases::DatabaseEventArg::RemoveClosing)
    db->InvalidateTabPanel();
}

// --- drawing hooks
// ----------------------------------------------------------------------------

bool Layout::IsDraw(const plinth::drawing::IDrawingSurface &surface) const {
  // Both tests are needed: the ID picks the right sheet among the layouts, and the type excludes
  // surfaces that are no layout at all.
  return surface.Type() == plinth::drawing::DrawingSurfaceType::Layout &&
         surface.LayoutID() == ID();
}

math::RectangleF
Layout::GetDrawRange(const plinth::drawing::IDrawingSurface &) const {
  return {0.0f, 0.0f, paperSize.Width, paperSize.Height};
}

std::optional<plinth::drawing::DrawEntity>
Layout::CreateDrawEntity(const plinth::drawing::IDrawingSurface &) const {
  if (IsExternal())
    return std::nullopt;
  plinth::drawing::DrawEntity entity(
      ID(), this, plinth::drawing::DrawLayers::DefaultDrawLayer);
  // The search range covers the same rectangle as GetDrawRange, so the whole sheet can be picked.
  entity.AddSearchRange(
      math::RectangleF{0.0f, 0.0f, paperSize.Width, paperSize.Height});
  return entity;
}

plinth::drawing::SearchPoints Layout::CreateSearchPoints(
    const plinth::drawing::IDrawingSurface &surface) const {
  // The origin is the lower left corner and y grows upwards. A sheet 420 wide and 297 high has
  // leftTop at (0, 297) and rightTop at (420, 297).
  const double w = paperSize.Width;
  const double h = paperSize.Height;
  const math::Point leftBottom(0, 0, 0), rightBottom(w, 0, 0), leftTop(0, h, 0),
      rightTop(w, h, 0);
  plinth::drawing::SearchPoints points;
  points.Add("LeftBottomPoint", leftBottom, &surface);
  points.Add("RightBottomPoint", rightBottom, &surface);
  points.Add("LeftTopPoint", leftTop, &surface);
  points.Add("RightTopPoint", rightTop, &surface);
  // The edges are added after the four corners, built from the same points, so each edge ends
  // exactly on two of them.
  points.Add("OnLineTop", math::Line(leftTop, rightTop), &surface);
  points.Add("OnLineLeft", math::Line(leftBottom, leftTop), &surface);
  points.Add("OnLineBottom", math::Line(leftBottom, rightBottom), &surface);
  points.Add("OnLineRight", math::Line(rightBottom, rightTop), &surface);
  return points;
}

} // namespace plinth::entities::drawing

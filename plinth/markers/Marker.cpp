/*
 * Implements a marker: texts, a condition and comments that are stored with the drawing, can be
 * undone and appear as a row of the marker panel. Shapes and target entities of the same drawing
 * are found through the links, by the name under which each of them refers back to the marker,
 * while targets in external drawings are held here as keys. The panel methods build a row from the
 * current fields and do nothing without a panel. Changing comments neither sets the condition nor
 * refreshes the panel: UpdateCondition and UpdatePanel are separate calls.
 */
#include "plinth/markers/Marker.h"
#include "plinth/markers/MarkerManagement.h"

#include <unordered_map>
#include <unordered_set>

#include "plinth/frame/Change.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/IChart.h"
#include "plinth/host/entities/MarkerShapes.h"
#include "plinth/host/math/StringConvert.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::entities::drawing {

// GetShapeType and NotifyPinOfConditionChanged compare entity types with the TypeKeys constants.
// Should the host's classes use other keys, the build stops here instead of the shapes going
// unrecognised.
static_assert(entities::Pin::TypeKey == TypeKeys::MarkerPin);
static_assert(entities::CloudMark::TypeKey == TypeKeys::CloudMark);
static_assert(entities::LineArrowed::TypeKey == TypeKeys::LineArrowed);
static_assert(entities::Text::TypeKey == TypeKeys::Text);

namespace {

using tools::MarkerComment;

constexpr const char* kCategory = "Marker";
// These prefixes and count names go into the stored keys. Changing one, even the dot that ends
// kTargetsCount, means that rows written before no longer match.
constexpr std::string_view kTargetsPrefix = "ExternalTargetEntities.";
constexpr std::string_view kTargetsCount = "Count.";
constexpr std::string_view kCommentCount = "CommentCount";
constexpr std::string_view kCommentPrefix = "Comment.";
// Ends at the parenthesis, so that HandleNotice accepts the name with whatever follows, such as
// MarkerToPin(12).
constexpr std::string_view kMarkerToPinPrefix = "MarkerToPin(";
constexpr std::string_view kShapeLinkage = entities::MarkerShape::MarkerLinkageName;

// The count and the suffixes of each element must stay the same as in ReadComments, which looks
// the values up by these keys.
void WriteComments(tools::DictionaryWriter& writer, const tools::MarkerCommentList& comments) {
  tools::WriteCount(writer, "", comments.Count(), kCommentCount);
  for (std::size_t i = 0; i < comments.Count(); ++i) {
    const MarkerComment& c = comments[i];
    const std::string p = tools::ElementPrefix(kCommentPrefix, i);
    writer.WriteString(p + "Guid", c.Guid);
    writer.WriteString(p + "DateTime", math::StringConvert::ToString(c.DateTime));
    writer.WriteString(p + "Author", c.Author);
    writer.WriteEnum(p + "Condition", c.Condition);
    writer.WriteString(p + "CommentText", c.CommentText);
  }
}

tools::MarkerCommentList ReadComments(tools::DictionaryReader& reader) {
  tools::MarkerCommentList comments;
  const std::size_t count = tools::ReadCount(reader, "", kCommentCount, {kCommentPrefix});
  for (std::size_t i = 0; i < count; ++i) {
    // A fresh comment for each element, so that no value carries over from the one before.
    MarkerComment c;
    const std::string p = tools::ElementPrefix(kCommentPrefix, i);
    reader.ReadString(p + "Guid", c.Guid);
    std::string date;
    reader.ReadString(p + "DateTime", date);
    // A date that cannot be parsed gives the comment the default DateTime; its other fields are
    // still read.
    c.DateTime = math::StringConvert::ToDateTime(date).value_or(MarkerComment{}.DateTime);
    reader.ReadString(p + "Author", c.Author);
    reader.ReadEnum(p + "Condition", c.Condition);
    reader.ReadString(p + "CommentText", c.CommentText);
    comments.Add(c);
  }
  return comments;
}

// Built by hand because the value travels as the name of the condition and the text may not be
// one: Set then returns false and leaves the marker untouched.
Parameter<Marker> ConditionParameter() {
  Parameter<Marker> p;
  p.Name = "Condition";
  p.Category = kCategory;
  p.Get = [](const Marker& m) { return MarkerComment::ConditionName(m.Condition()); };
  p.Set = [](Marker& m, const std::string& text) {
    const auto value = MarkerComment::ParseCondition(text);
    if (!value) return false;
    m.SetCondition(*value);
    return true;
  };
  return p;
}

}  // namespace

// --- entity protocol -------------------------------------------------------------------------

std::unique_ptr<databases::DbEntity> Marker::Clone() const { return CloneOf(*this); }

void Marker::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  const auto* s = dynamic_cast<const Marker*>(&source);
  if (!s || s == this) return;
  classification = s->classification;
  tab = s->tab;
  type = s->type;
  title = s->title;
  contentText = s->contentText;
  condition = s->condition;
  layoutID = s->layoutID;
  cgSceneGUID = s->cgSceneGUID;
  cgSceneTabName = s->cgSceneTabName;
  isVisible = s->isVisible;
  // The lists are emptied before they are refilled, which is why a marker copied onto itself has
  // to return earlier: it would lose its targets and comments.
  externalTargetEntities.Clear();
  for (const tools::EntityKey& key : s->externalTargetEntities) externalTargetEntities.Add(key);
  comments.Clear();
  for (const MarkerComment& c : s->comments) comments.Add(c);
}

void Marker::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  reader.ReadString("Classification", classification);
  reader.ReadString("Tab", tab);
  reader.ReadString("Type", type);
  reader.ReadString("Title", title);
  reader.ReadString("ContentText", contentText);
  reader.ReadEnum("Condition", condition);
  reader.ReadUInt32("LayoutID", layoutID);
  reader.ReadString("CGSceneGUID", cgSceneGUID);
  reader.ReadString("CGSceneTabName", cgSceneTabName);
  externalTargetEntities.Read(reader, kTargetsPrefix, kTargetsCount);
  comments = ReadComments(reader);
}

// Uses the same keys as Read. The field isVisible is not among them, although Copy carries it
// over.
void Marker::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  writer.WriteString("Classification", classification);
  writer.WriteString("Tab", tab);
  writer.WriteString("Type", type);
  writer.WriteString("Title", title);
  writer.WriteString("ContentText", contentText);
  writer.WriteEnum("Condition", condition);
  writer.WriteUInt32("LayoutID", layoutID);
  writer.WriteString("CGSceneGUID", cgSceneGUID);
  writer.WriteString("CGSceneTabName", cgSceneTabName);
  externalTargetEntities.Write(writer, kTargetsPrefix, kTargetsCount);
  WriteComments(writer, comments);
}

// The result says whether the notice is one the marker knows, not whether anything was done: a
// matching name gives true even when no data-link chart is linked. The snapshot is the only
// effect, as no field changes here.
bool Marker::HandleNotice(const std::string& linkageName) {
  if (!linkageName.starts_with(kMarkerToPinPrefix)) return false;
  if (IsLinkedDataLinkChart()) Backup();
  return true;
}

bool Marker::NotifyLinkage(const std::string& linkageName, databases::DbEntity* sender,
                           const std::string& parameter1, const std::string& parameter2) {
  // The base class answers first; a notice it has handled does not reach HandleNotice.
  // NotifyDeletedLinkage keeps the same order.
  if (SystemEntity::NotifyLinkage(linkageName, sender, parameter1, parameter2)) return true;
  return HandleNotice(linkageName);
}

bool Marker::NotifyDeletedLinkage(const std::string& linkageName, databases::DbEntity* sender,
                                  const std::string& parameter1, const std::string& parameter2) {
  if (SystemEntity::NotifyDeletedLinkage(linkageName, sender, parameter1, parameter2)) return true;
  return HandleNotice(linkageName);
}

// Restoring brings back older field values while the panel may still show the later ones, so the
// row is sent again. Other event codes and markers of external drawings leave the panel alone.
void Marker::RestoreToDatabaseEvent(databases::DatabaseEventArg e) {
  if (e.Code != databases::DatabaseEventArg::AddRestore || IsExternal()) return;
  UpdatePanel(-1);
  if (plinth::drawing::MarkerPanel* panel = Panel()) panel->UpdateEntityFixColor();
}

// The table is built once and shared by all markers, so its functions capture nothing and get the
// marker as an argument. The GUID and the three pin values can only be read; the pin values are
// looked up in the document at each request rather than kept in the marker.
const ParameterTable<Marker>& Marker::Parameters() {
  static const ParameterTable<Marker> table{
      MakeParameter<std::string, Marker>("Classification", kCategory, &Marker::Classification,
                                         &Marker::SetClassification),
      MakeParameter<std::string, Marker>("Tab", kCategory, &Marker::Tab, &Marker::SetTab),
      MakeParameter<std::string, Marker>("Type", kCategory, &Marker::Type, &Marker::SetType),
      MakeParameter<std::string, Marker>("Title", kCategory, &Marker::Title, &Marker::SetTitle),
      MakeParameter<std::string, Marker>("ContentText", kCategory, &Marker::ContentText,
                                         &Marker::SetContentText),
      ConditionParameter(),
      MakeReadOnlyParameter<std::string, Marker>("MarkerGUID", kCategory,
                                                 [](const Marker& m) { return m.GUID(); }),
      MakeReadOnlyParameter<std::string, Marker>("PinPosition", kCategory, [](const Marker& m) {
        return m.FirstPinProperty(&entities::MarkerPinPropertyItem::BasePoint);
      }),
      MakeReadOnlyParameter<std::string, Marker>("PinFloor", kCategory, [](const Marker& m) {
        return m.FirstPinProperty(&entities::MarkerPinPropertyItem::BaseFloor);
      }),
      MakeReadOnlyParameter<std::string, Marker>("PinHeight", kCategory, [](const Marker& m) {
        return m.FirstPinProperty(&entities::MarkerPinPropertyItem::Height);
      }),
  };
  return table;
}

// The pointer to member selects the text to return, so one lookup serves position, floor and
// height. With several pins the first item answers; without a database or a pin the text is empty.
std::string Marker::FirstPinProperty(std::string entities::MarkerPinPropertyItem::*member) const {
  const databases::Database* db = GetDatabase();
  if (!db) return {};
  const auto items = db->Document().GetMarkerPinPropertyItems(ID());
  return items.empty() ? std::string() : items.front().*member;
}

// --- properties ------------------------------------------------------------------------------

void Marker::SetClassification(const std::string& value) { ChangeField(*this, classification, value); }
void Marker::SetTab(const std::string& value) { ChangeField(*this, tab, value); }
void Marker::SetType(const std::string& value) { ChangeField(*this, type, value); }
void Marker::SetTitle(const std::string& value) { ChangeField(*this, title, value); }
void Marker::SetContentText(const std::string& value) { ChangeField(*this, contentText, value); }
void Marker::SetCGSceneGUID(const std::string& value) { ChangeField(*this, cgSceneGUID, value); }
void Marker::SetCGSceneTabName(const std::string& value) { ChangeField(*this, cgSceneTabName, value); }
void Marker::SetLayoutID(std::uint32_t value) { ChangeField(*this, layoutID, value); }

void Marker::SetCondition(ConditionTypes value) {
  // The notice carries the name of the condition read from the field, so it must run after the new
  // value is stored; hence it is handed over as a callback.
  ChangeField(*this, condition, value, [this] { NotifyPinOfConditionChanged(); });
}

// --- marker panel ----------------------------------------------------------------------------

plinth::drawing::MarkerPanel* Marker::Panel() const {
  // Null both outside a database and when the database has no panel; callers treat the two alike.
  const databases::Database* db = GetDatabase();
  return db ? db->MarkerPanel() : nullptr;
}

// The number comes from the panel's management infos, under the marker's present classification
// and tab. External ID 0 in the key looks it up as an entity of this drawing. The methods that add
// rows take -1 to mean that there is nothing to add.
std::int32_t Marker::MarkerNo() const {
  const plinth::drawing::MarkerPanel* panel = Panel();
  if (!panel) return -1;
  return panel->MarkerManagementInfos().GetMarkerNo(classification, tab, tools::EntityKey(0, ID()));
}

void Marker::AddMarkerPanelList(bool select) { InsertMarkerPanelList(select, -1); }

void Marker::InsertMarkerPanelList(bool select, std::int32_t index) {
  plinth::drawing::MarkerPanel* panel = Panel();
  if (!panel) return;
  const std::int32_t no = MarkerNo();
  if (no == -1) return;
  // Here -1 stands for no given position and leads to AddList; other values are passed on to
  // InsertList.
  if (index == -1)
    panel->AddList(GetMarkerItem(), no, select);
  else
    panel->InsertList(GetMarkerItem(), no, select, index);
}

void Marker::RemoveMarkerPanelList() {
  plinth::drawing::MarkerPanel* panel = Panel();
  if (!panel) return;
  // The row to remove is identified by these two IDs alone; the other fields keep their defaults.
  plinth::drawing::MarkerPanel::MarkerItem row;
  row.ExternalID = ExternalID();
  row.ID = ID();
  panel->RemoveList(row);
}

// Needs no marker number, unlike the methods that add a row, so it does not check whether the
// marker is listed in its tab.
void Marker::UpdatePanel(std::int32_t dispCommentIndex) {
  plinth::drawing::MarkerPanel* panel = Panel();
  if (!panel) return;
  panel->UpdateList(GetMarkerItem());
  panel->UpdateComment(dispCommentIndex);
}

void Marker::AddMakerPanelWorkList() {
  plinth::drawing::MarkerPanel* panel = Panel();
  if (!panel) return;
  const std::int32_t no = MarkerNo();
  if (no == -1) return;
  // Passes the classification and tab along with the row, which AddList and InsertList are not
  // given.
  panel->AddFullList(classification, tab, GetMarkerItem(), no);
}

plinth::drawing::MarkerPanel::MarkerItem Marker::GetMarkerItem() const {
  plinth::drawing::MarkerPanel::MarkerItem row;
  row.ExternalID = ExternalID();
  row.ID = ID();
  row.GUID = GUID();
  row.LayoutID = layoutID;
  row.Type = type;
  row.Title = title;
  row.ContentText = contentText;
  row.ShapeType = GetShapeType();
  row.Condition = condition;
  // The row gets its own list, so later edits of the marker's comments show in the panel only once
  // a new row is sent.
  row.Comments = comments.Clone();
  row.CGSceneGUID = cgSceneGUID;
  row.CGSceneTabName = cgSceneTabName;
  return row;
}

// Lists the kinds of linked shapes in link order, each once and each followed by a comma, the last
// included: a pin, a cloud and a second pin give "Pin,Cloud,". Links whose entity is not found, or
// is of another type, add nothing.
std::string Marker::GetShapeType() const {
  std::string text;
  if (const auto linked = GetLinkedList()) {
    for (std::uint32_t id : *linked) {
      const databases::DbEntity* e = FindEntity(id);
      if (!e) continue;
      const std::string key = e->EntityType();
      const char* word = key == TypeKeys::MarkerPin     ? "Pin"
                         : key == TypeKeys::CloudMark   ? "Cloud"
                         : key == TypeKeys::LineArrowed ? "Arrow"
                         : key == TypeKeys::Text        ? "Text"
                                                        : nullptr;
      // A plain text search is enough because none of the four words contains another; a new word
      // has to keep to that.
      if (word && text.find(word) == std::string::npos) (text += word) += ',';
    }
  }
  return text.empty() ? "None" : text;
}

// --- comments and condition ------------------------------------------------------------------

void Marker::AddComment(const MarkerComment& addComment) {
  Backup();
  comments.Add(addComment);
}

void Marker::EditComment(const MarkerComment& updateComment) {
  MarkerComment* found = comments.FindByGuid(updateComment.Guid);
  // An unknown Guid or an equal comment ends here, so neither leaves an undo step.
  if (!found || found->Equals(updateComment)) return;
  Backup();
  // `found` points into this marker's own list, so nothing between the search and this line may
  // rebuild that list.
  found->Copy(updateComment);
}

void Marker::EditComment(const tools::MarkerCommentList& commentList) {
  // An equal list is no change and takes no snapshot.
  if (comments.Equals(commentList)) return;
  Backup();
  tools::MarkerCommentList replaced;
  for (const MarkerComment& c : commentList) replaced.Add(c);
  comments = std::move(replaced);
}

void Marker::UpdateCondition() {
  ConditionTypes latest = ConditionTypes::None;
  // Goes from the last comment to the first and stops at the first one that sets a condition;
  // position in the list decides, not DateTime. If the last comment has None and the one before it
  // has a condition, that condition wins. Testing before the decrement ends the loop at 0 without
  // the unsigned index wrapping, also for an empty list.
  for (std::size_t i = comments.Count(); i-- > 0;)
    if (comments[i].Condition != ConditionTypes::None) {
      latest = comments[i].Condition;
      break;
    }
  // Going through the setter lets the linked pins hear of the new condition. When no comment sets
  // one, the marker falls back to None.
  SetCondition(latest);
}

// Of the entities linked as shapes, only the pins are told; clouds, arrows and texts get no
// notice.
void Marker::NotifyPinOfConditionChanged() {
  const std::string name = MarkerComment::ConditionName(condition);
  for (std::uint32_t id : GetLinkedListOnlyShape()) {
    databases::DbEntity* e = FindEntity(id);
    if (e && e->EntityType() == TypeKeys::MarkerPin)
      e->NotifyLinkage(std::string(entities::Pin::ConditionChangedNotice), this, name, {});
  }
}

// --- linked entities -------------------------------------------------------------------------

tools::EntityKeys Marker::GetExternalTargetEntities() const { return externalTargetEntities.Clone(); }

void Marker::AddExternalTargetEntity(tools::EntityKey key) {
  // A key already held is not added twice and takes no snapshot.
  if (externalTargetEntities.Contains(key)) return;
  Backup();
  externalTargetEntities.Add(key);
}

void Marker::DeleteExternalTargetEntity(tools::EntityKey key) {
  Backup();
  externalTargetEntities.Remove(key);
}

// Walks the entities of the database rather than the links, so the IDs come in database order. The
// set keeps the test for each entity cheap, however many links there are.
std::vector<std::uint32_t> Marker::GetLinkedListDataLinkChart() const {
  std::vector<std::uint32_t> ids;
  const databases::Database* db = GetDatabase();
  const auto linked = GetLinkedList();
  if (!db || !linked || linked->empty()) return ids;
  const std::unordered_set<std::uint32_t> linkedSet(linked->begin(), linked->end());
  for (databases::DbEntity* e : db->Entities()) {
    const auto* chart = dynamic_cast<const entities::IChart*>(e);
    if (chart && chart->IsDataLinkChart() && linkedSet.count(e->ID())) ids.push_back(e->ID());
  }
  return ids;
}

bool Marker::IsLinkedDataLinkChart() const { return !GetLinkedListDataLinkChart().empty(); }

std::vector<std::uint32_t> Marker::GetLinkedListSpecifyLinkageName(
    const std::string& linkageName) const {
  std::vector<std::uint32_t> ids;
  const auto linked = GetLinkedList();
  if (!linked) return ids;
  for (std::uint32_t id : *linked) {
    const databases::DbEntity* e = FindEntity(id);
    if (!e) continue;
    const databases::LinkageItem* item = e->GetLinkageItem(linkageName);
    // A link counts only if the other entity holds an item of this name that points back to this
    // marker. This tells shapes from targets, which share one linked list.
    if (item && item->ID == ID()) ids.push_back(id);
  }
  return ids;
}

std::vector<std::uint32_t> Marker::GetLinkedListOnlyShape() const {
  return GetLinkedListSpecifyLinkageName(std::string(kShapeLinkage));
}

std::vector<std::uint32_t> Marker::GetLinkedListOnlyTargetEntity() const {
  return GetLinkedListSpecifyLinkageName(TargetLinkageName());
}

std::string Marker::TargetLinkageName() const {
  // With the marker's ID in the name, one entity can be the target of several markers and hold a
  // separate item for each: marker 42 uses "MarkerTargetEntity(42)".
  return "MarkerTargetEntity(" + std::to_string(ID()) + ")";
}

std::size_t Marker::DeleteWithShapes() {
  databases::Database* db = GetDatabase();
  if (!db) return 0;
  // A shape shows nothing but its marker; a target entity is drawing content that only
  // loses its link.
  const std::vector<std::uint32_t> shapes = GetLinkedListOnlyShape();
  const std::string targetName = TargetLinkageName();
  // The IDs were collected into a separate vector before the loop, so removing links inside it
  // does not disturb the iteration.
  for (std::uint32_t id : GetLinkedListOnlyTargetEntity())
    if (databases::DbEntity* target = db->FindEntity(id)) {
      // Each target takes its own snapshot before it loses the link, so that undo can give the
      // link back.
      target->Backup();
      target->RemoveLinkageItem(targetName);
    }
  // Must happen while the marker is still in the database, because the panel is reached through
  // it.
  RemoveMarkerPanelList();
  // The organisation stops listing the marker, so the markers after it in its tab move up.
  for (MarkerManagement* management : db->FindEntities<MarkerManagement>()) {
    // Works on a local value and sets it only if the marker was listed, so that other management
    // entities are not changed.
    tools::MarkerManagementInfos infos = management->Infos();
    if (infos.RemoveMarker(tools::EntityKey(0, ID()))) management->SetInfos(infos);
  }
  // Counts the shapes that were really deleted, without the marker itself: three shapes of which
  // one cannot be deleted give 2.
  std::size_t deleted = 0;
  for (std::uint32_t id : shapes) deleted += db->Delete(id) ? 1 : 0;
  db->Delete(ID());  // last: `this` is then held by the undo history
  return deleted;
}

// --- external references ---------------------------------------------------------------------

bool Marker::IsLinkingExternalEntity() const { return !externalTargetEntities.IsEmpty(); }

bool Marker::IsLinkingExternalEntity(std::uint32_t externalID) const {
  for (const tools::EntityKey& key : externalTargetEntities)
    if (key.ExternalID == externalID) return true;
  return false;
}

// Drops keys whose target is gone. Status 0 drops all keys of that reference, status 2 keeps those
// whose entity is found, and other statuses keep them unchecked. With keys (3,10), (3,11), (5,7),
// status 2 for reference 3, status 0 for 5 and no entity 11, only (3,10) stays. True means that
// the keys were gone through, not that one was dropped.
bool Marker::UpdateMeInLinkExternal() {
  if (IsExternal() || externalTargetEntities.IsEmpty()) return false;
  Backup();
  std::unordered_map<std::uint32_t, int> statuses;  // asked once per external reference
  tools::EntityKeys kept;
  for (const tools::EntityKey& key : externalTargetEntities) {
    auto it = statuses.find(key.ExternalID);
    if (it == statuses.end())
      it = statuses.emplace(key.ExternalID, GetExternalReferenceStatus(key.ExternalID)).first;
    const int status = it->second;
    if (status == 0) continue;
    if (status == 2 && !FindEntity(key.ExternalID, key.EntityID)) continue;
    kept.Add(key);
  }
  externalTargetEntities = std::move(kept);
  return true;
}

// Renumbers the targets in one external drawing and leaves those of other references as they are.
// A key without a replacement is dropped: for reference 3 with 10 replaced by 20, the keys (3,10),
// (3,11), (5,10) become (3,20), (5,10). False means that the marker is external or has no target
// in that drawing.
bool Marker::ReplaceExternalEntityIDs(std::uint32_t externalID,
                                      const tools::UInt32Dictionary& replaceIDs) {
  if (IsExternal() || !IsLinkingExternalEntity(externalID)) return false;
  tools::EntityKeys replaced;
  for (const tools::EntityKey& key : externalTargetEntities) {
    if (key.ExternalID != externalID) {
      replaced.Add(key);
      continue;
    }
    std::uint32_t newID = 0;
    if (replaceIDs.TryGetValue(key.EntityID, newID)) replaced.Add({externalID, newID});
  }
  // The new list is built aside, so the snapshot still holds the old keys.
  Backup();
  externalTargetEntities = std::move(replaced);
  return true;
}

}  // namespace plinth::entities::drawing

#include "plinth/host/databases/DbEntity.h"

#include <algorithm>
#include <typeinfo>

#include "plinth/host/databases/Database.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"
#include "plinth/host/tools/TextEscape.h"

namespace plinth::databases {

namespace {
// Read looks for exactly these spellings, so renaming one would lose the GUID or links of drawings
// already saved.
constexpr const char* kGUIDKey = "DbEntity.GUID";
constexpr const char* kLinkagePrefix = "DbEntity.Linkage.";
}  // namespace

DbEntity::~DbEntity() = default;

void DbEntity::Copy(const DbEntity& source) {
  if (&source == this) return;
  guid_ = source.guid_;
  if (source.linkageItems_)
    linkageItems_ = std::make_unique<std::vector<LinkageItem>>(*source.linkageItems_);
  else
    linkageItems_.reset();
  // Keys of a newer version belong to the class that stored them.
  unread_ = typeid(source) == typeid(*this) ? source.unread_ : tools::SharedText();
}

void DbEntity::Read(tools::DictionaryReader& reader) {
  reader.ReadText(kGUIDKey, guid_);
  std::vector<LinkageItem> items = tools::ReadList<LinkageItem>(
      reader, kLinkagePrefix, [](tools::DictionaryReader& r, const std::string& p, LinkageItem& item) {
        r.ReadString(p + "Name", item.Name);
        r.ReadID(p + "ID", item.ID);
        r.ReadString(p + "Parameter1", item.Parameter1);
        r.ReadString(p + "Parameter2", item.Parameter2);
      });
  if (items.empty())
    linkageItems_.reset();
  else
    linkageItems_ = std::make_unique<std::vector<LinkageItem>>(std::move(items));
}

const std::vector<LinkageItem>& DbEntity::GetLinkageItems() const {
  static const std::vector<LinkageItem> none;
  return linkageItems_ ? *linkageItems_ : none;
}

void DbEntity::Write(tools::DictionaryWriter& writer) {
  if (!guid_.empty()) writer.WriteString(kGUIDKey, guid_);
  if (!linkageItems_ || linkageItems_->empty()) return;
  tools::WriteList<LinkageItem>(
      writer, kLinkagePrefix, *linkageItems_,
      [](tools::DictionaryWriter& w, const std::string& p, const LinkageItem& item) {
        w.WriteString(p + "Name", item.Name);
        w.WriteID(p + "ID", item.ID);
        if (!item.Parameter1.empty()) w.WriteString(p + "Parameter1", item.Parameter1);
        if (!item.Parameter2.empty()) w.WriteString(p + "Parameter2", item.Parameter2);
      });
}

// Defaults for a class without parameters: getting and setting answer false, but the check answers
// true so that such an entity passes it.
bool DbEntity::GetParameter(const std::string&, std::optional<std::string>&) { return false; }
bool DbEntity::SetParameter(const std::string&, const std::string&) { return false; }
bool DbEntity::CheckParameters(std::vector<std::string>*) { return true; }
std::vector<std::string> DbEntity::GetParameterNamesOfParameterLink() { return {}; }
std::vector<std::string> DbEntity::GetPropertyIDs(const GetPropertyIDsArg&) { return {}; }
std::vector<DbEntity::ParameterInfo> DbEntity::ListParameters() { return {}; }
DbEntity::PropertyState DbEntity::GetPropertyState(const std::string&) {
  return PropertyState::NotDecided;
}
void DbEntity::ReplacedPatternNo(const tools::Int16Dictionary&) {}

void DbEntity::ReplacedEntityID(const ReplacedInformation& info) {
  if (!linkageItems_) return;
  bool changed = false;
  for (LinkageItem& item : *linkageItems_) {
    const std::uint32_t id = info.GetNewID(item.ID);
    changed = changed || id != item.ID;
    item.ID = id;
  }
  if (!changed) return;
  MarkChanged();
  if (database_) database_->IndexLinks(*this);
}

void DbEntity::SetGUID(std::string guid) {
  if (guid_ == guid) return;
  guid_ = guid;
  MarkChanged();
}

void DbEntity::CopyViewportInfo(std::uint32_t, std::uint32_t) {}

// Called on one entity but reaches every entity of its database, this one included, through their
// CopyViewportInfo.
void DbEntity::CopyViewportInfoOfEntity(std::uint32_t sourceViewportID,
                                        std::uint32_t copyViewportID) const {
  if (database_) database_->CopyViewportInfoOfEntity(sourceViewportID, copyViewportID);
}
bool DbEntity::NotifyLinkage(const std::string&, DbEntity*, const std::string&, const std::string&) {
  return false;
}
bool DbEntity::NotifyDeletedLinkage(const std::string&, DbEntity*, const std::string&,
                                    const std::string&) {
  return false;
}
void DbEntity::AddToDatabaseEvent(DatabaseEventArg) {}
void DbEntity::RemoveToDatabaseEvent(DatabaseEventArg) {}
void DbEntity::RestoreToDatabaseEvent(DatabaseEventArg) {}

void DbEntity::Backup() {
  if (database_) database_->OnBackup(*this);
}

// The mode makes no difference here; both overloads take the same path.
void DbEntity::Backup(BackupHiddenLinesMode) { Backup(); }

// An entity without a database gets external ID 0 and so counts as belonging to the own drawing.
bool DbEntity::IsExternal() const { return ExternalID() != 0; }
std::uint32_t DbEntity::ExternalID() const { return database_ ? database_->ExternalID() : 0; }
std::uint32_t DbEntity::CurrentLayoutID() const {
  return database_ ? database_->CurrentLayoutID() : 0;
}

DbEntity* DbEntity::FindEntity(std::uint32_t id) const {
  return database_ ? database_->FindEntity(id) : nullptr;
}

DbEntity* DbEntity::FindEntity(std::uint32_t externalID, std::uint32_t id) const {
  return database_ ? database_->FindEntity(externalID, id) : nullptr;
}

drawing::Layout* DbEntity::FindLayout(std::uint32_t id) const {
  return database_ ? database_->Layouts()[id] : nullptr;
}

bool DbEntity::Delete() { return database_ && database_->Delete(id_); }

int DbEntity::GetExternalReferenceStatus(std::uint32_t externalID) const {
  return database_ ? database_->GetExternalReferenceStatus(externalID) : 0;
}

// A null `linked` still stores an item under the name, with ID 0, which GetLinkedList skips.
void DbEntity::AddLinkageItem(const std::string& name, const DbEntity* linked,
                              const std::string& parameter1, const std::string& parameter2) {
  AddLinkageItem(name, linked ? linked->ID() : 0, parameter1, parameter2);
}

void DbEntity::AddLinkageItem(const std::string& name, std::uint32_t linkedID,
                              const std::string& parameter1, const std::string& parameter2) {
  LinkageItem item{name, linkedID, parameter1, parameter2};
  if (!linkageItems_) linkageItems_ = std::make_unique<std::vector<LinkageItem>>();
  std::vector<LinkageItem>& items = *linkageItems_;
  auto it = std::find_if(items.begin(), items.end(), [&](const LinkageItem& i) { return i.Name == name; });
  if (it != items.end()) {
    if (*it == item) {
      if (database_) database_->IndexLinks(*this);
      return;
    }
    *it = std::move(item);
  } else {
    items.push_back(std::move(item));
  }
  MarkChanged();
  if (database_) database_->IndexLinks(*this);
}

const LinkageItem* DbEntity::GetLinkageItem(const std::string& name) const {
  for (const LinkageItem& item : GetLinkageItems())
    if (item.Name == name) return &item;
  return nullptr;
}

bool DbEntity::RemoveLinkageItem(const std::string& name) {
  if (!linkageItems_) return false;
  std::vector<LinkageItem>& items = *linkageItems_;
  auto it = std::find_if(items.begin(), items.end(), [&](const LinkageItem& i) { return i.Name == name; });
  if (it == items.end()) return false;
  items.erase(it);
  if (items.empty()) linkageItems_.reset();
  MarkChanged();
  return true;
}

void DbEntity::ClearLinkageItem() {
  if (!linkageItems_) return;
  linkageItems_.reset();
  MarkChanged();
}

std::vector<DbEntity::Reference> DbEntity::References() const {
  std::vector<Reference> out;
  for (const LinkageItem& item : GetLinkageItems())
    if (item.ID != 0) out.push_back({"linkage " + tools::QuoteText(item.Name), item.ID});
  return out;
}

std::optional<std::vector<std::uint32_t>> DbEntity::GetLinkedList() const {
  std::vector<std::uint32_t> ids;
  auto add = [&](std::uint32_t id) {
    if (id != 0 && id != id_ && std::find(ids.begin(), ids.end(), id) == ids.end())
      ids.push_back(id);
  };
  for (const LinkageItem& item : GetLinkageItems()) add(item.ID);
  if (database_) {
    for (std::uint32_t holder : database_->DependentsOf(id_)) add(holder);
  }
  if (ids.empty()) return std::nullopt;
  return ids;
}

// Puts the entity among the changes to save but takes no undo snapshot; that is what Backup asks
// for. ID 0 means none was given yet.
void DbEntity::MarkChanged() {
  if (database_ && id_ != 0) database_->MarkChanged(id_);
}

}  // namespace plinth::databases

namespace plinth::databases {

void DbEntity::KeepUnreadEntries(const tools::Dictionary& entries) {
  if (entries.IsEmpty())
    unread_ = tools::SharedText();
  else
    unread_ = tools::SharedText(entries.Encode());
}

tools::Dictionary DbEntity::UnreadEntries() const {
  tools::Dictionary entries;
  // Kept from a dictionary that decoded, so it decodes again.
  if (!unread_.empty()) entries.Decode(unread_.view());
  return entries;
}

void DbEntity::WriteStored(tools::DictionaryWriter& writer) {
  Write(writer);
  if (!unread_.empty()) writer.KeepUnwritten(UnreadEntries());
}

}  // namespace plinth::databases

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plinth/host/databases/DatabaseEventArg.h"
#include "plinth/host/databases/LinkageItem.h"
#include "plinth/host/databases/ReplacedInformation.h"
#include "plinth/host/tools/SharedText.h"

namespace plinth::tools {
class Dictionary;
class DictionaryReader;
class DictionaryWriter;
class Int16Dictionary;
}  // namespace plinth::tools

namespace plinth::drawing {
class Layout;
}  // namespace plinth::drawing

namespace plinth::databases {

class Database;

// What the property view asks for when it lists an entity's properties.
struct GetPropertyIDsArg {
  bool ForParameterLink = false;
};

// Snapshot modes for entities whose hidden-line form depends on the change.
enum class BackupHiddenLinesMode { Normal = 0, Keep = 1, Recreate = 2 };

// Root of every entity of a drawing database: identity, undo snapshots, look-ups through
// the database, linkage items and the protocol that entity classes override.
class DbEntity {
 public:
  // How the property view shows a property.
  enum class PropertyState { NotDecided = 0, ReadOnly = 1, Editable = 2 };

  DbEntity() = default;
  virtual ~DbEntity();
  DbEntity(const DbEntity&) = delete;
  DbEntity& operator=(const DbEntity&) = delete;

  // --- protocol ------------------------------------------------------------------------
  virtual std::string EntityType() const = 0;
  virtual bool IsNeedForEntityTreeRecreate() const { return false; }
  virtual bool EnableGUID() const { return false; }
  virtual std::unique_ptr<DbEntity> Clone() const = 0;
  // The copy made for a clipboard paste; classes that paste less than a full copy override
  // both. By default the same as Clone and Copy.
  virtual std::unique_ptr<DbEntity> CloneByCopyPaste() const { return Clone(); }
  virtual void CopyByCopyPaste(const DbEntity& source) { Copy(source); }
  // Copies the base part: linkage items and GUID. Never the ID or the database.
  virtual void Copy(const DbEntity& source);
  virtual void Read(tools::DictionaryReader& reader);
  virtual void Write(tools::DictionaryWriter& writer);
  virtual bool GetParameter(const std::string& name, std::optional<std::string>& value);
  virtual bool SetParameter(const std::string& name, const std::string& value);
  virtual bool CheckParameters(std::vector<std::string>* errs);
  virtual std::vector<std::string> GetParameterNamesOfParameterLink();
  virtual std::vector<std::string> GetPropertyIDs(const GetPropertyIDsArg& arg);
  virtual PropertyState GetPropertyState(const std::string& propertyID);
  // One name that GetParameter answers to, and whether SetParameter may change its value.
  struct ParameterInfo {
    std::string Name;
    bool Settable = true;
    friend bool operator==(const ParameterInfo&, const ParameterInfo&) = default;
  };
  // Every parameter name this entity answers to, base first, in the class's own order; for
  // tools that let a person or a script find the names. Families of names matched by a
  // prefix are not listed.
  virtual std::vector<ParameterInfo> ListParameters();
  virtual void ReplacedPatternNo(const tools::Int16Dictionary& oldToNew);
  // Rewrites the linked IDs of the linkage items.
  virtual void ReplacedEntityID(const ReplacedInformation& info);
  virtual void CopyViewportInfo(std::uint32_t sourceViewportID, std::uint32_t copyViewportID);
  virtual bool NotifyLinkage(const std::string& linkageName, DbEntity* sender,
                             const std::string& parameter1, const std::string& parameter2);
  virtual bool NotifyDeletedLinkage(const std::string& linkageName, DbEntity* sender,
                                    const std::string& parameter1, const std::string& parameter2);
  virtual void AddToDatabaseEvent(DatabaseEventArg e);
  virtual void RemoveToDatabaseEvent(DatabaseEventArg e);
  virtual void RestoreToDatabaseEvent(DatabaseEventArg e);
  // Recomputes the fields of the host records this entity publishes that derive from other
  // entities (a layer's single-pen switch follows its purpose). The database calls it after
  // a drawing is opened and after each undo or redo; it changes none of the entity's own
  // stored state.
  virtual void RefreshDerivedRecords() {}
  // Whether Write pulls state that the host edits directly in a live record, so that what
  // Write gives can change without this entity being marked changed. The changed-rows save
  // looks at such entities every time.
  virtual bool WritesHostState() const { return false; }
  // Whether the entity shows facts of the document's file and so hears
  // DocumentFileChangedEvent; asked once, when the entity enters a database.
  virtual bool ListensToDocumentFile() const { return false; }
  // The document's file was opened or saved (Database::DocumentFileChanged): its name or
  // last write time may have changed. Changes none of the entity's stored state.
  virtual void DocumentFileChangedEvent() {}

  // --- host services ---------------------------------------------------------------------
  // Has every entity of the database copy what it keeps for the viewport `sourceViewportID`
  // over to the viewport `copyViewportID` (CopyViewportInfo); nothing outside a database.
  void CopyViewportInfoOfEntity(std::uint32_t sourceViewportID, std::uint32_t copyViewportID) const;

  // Hands the database an undo snapshot of this entity, before a change is assigned.
  void Backup();
  void Backup(BackupHiddenLinesMode mode);
  // Tells the database that this entity's stored state changed without an undo snapshot,
  // so that the next save writes it. Every change made without Backup() calls this.
  void MarkChanged();

  // Whether some stored entries were never asked for by this version's Read (keys of a
  // newer version). They are written back after the entity's own keys.
  bool HasUnreadEntries() const { return !unread_.empty(); }
  // Those entries (empty when there are none).
  tools::Dictionary UnreadEntries() const;
  // Keeps what the reader of this entity did not read; an empty dictionary keeps nothing.
  // They are kept in their stored encoding, shared with the entity's snapshots and copies.
  void KeepUnreadEntries(const tools::Dictionary& entries);
  // Write, followed by the kept unread entries whose keys Write did not write: the
  // dictionary that the drawing file holds for this entity.
  void WriteStored(tools::DictionaryWriter& writer);

  Database* GetDatabase() const { return database_; }
  std::uint32_t ID() const { return id_; }
  std::string GUID() const { return guid_.str(); }
  // Stores the GUID (no snapshot; marks the entity changed).
  void SetGUID(std::string guid);
  bool IsExternal() const;
  std::uint32_t ExternalID() const;
  std::uint32_t CurrentLayoutID() const;

  DbEntity* FindEntity(std::uint32_t id) const;
  DbEntity* FindEntity(std::uint32_t externalID, std::uint32_t id) const;
  // The paper-space record of the layout `id` in this entity's database, or nullptr.
  drawing::Layout* FindLayout(std::uint32_t id) const;
  // Deletes this entity from its database (an undoable step).
  bool Delete();
  // 0: the reference is gone; 2: loaded; other values: keep references.
  int GetExternalReferenceStatus(std::uint32_t externalID) const;

  void AddLinkageItem(const std::string& name, const DbEntity* linked,
                      const std::string& parameter1 = {}, const std::string& parameter2 = {});
  void AddLinkageItem(const std::string& name, std::uint32_t linkedID,
                      const std::string& parameter1 = {}, const std::string& parameter2 = {});
  const LinkageItem* GetLinkageItem(const std::string& name) const;
  const std::vector<LinkageItem>& GetLinkageItems() const;
  bool RemoveLinkageItem(const std::string& name);
  void ClearLinkageItem();
  // One reference this entity keeps to another entity of its drawing: what refers (the
  // key, such as "LayoutID", or "linkage \"NAME\"") and the entity it names.
  struct Reference {
    std::string What;
    std::uint32_t Target = 0;
    friend bool operator==(const Reference&, const Reference&) = default;
  };
  // The references to other entities of the drawing that a drawing's reference check looks
  // at: the linkage items, then those of the class (none naming 0). A reference to an
  // entity that is gone is listed too.
  virtual std::vector<Reference> References() const;
  // IDs of the entities this one is linked with (both directions), or none.
  std::optional<std::vector<std::uint32_t>> GetLinkedList() const;

 private:
  friend class Database;
  Database* database_ = nullptr;
  std::uint32_t id_ = 0;
  tools::SharedText guid_;
  // Null while the entity has no linkage items, as most have none.
  std::unique_ptr<std::vector<LinkageItem>> linkageItems_;
  // The unread entries' encoding; shared between an entity and its snapshots and copies.
  tools::SharedText unread_;
};

}  // namespace plinth::databases

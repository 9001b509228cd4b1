#include "plinth/host/databases/Database.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <typeinfo>
#include <unordered_set>

namespace plinth::databases {

namespace {

// Asks for the start of an object's memory ahead of its use.
inline void Prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  // Only a hint: it does not fault even when the object ends before the second address.
  __builtin_prefetch(p);
  __builtin_prefetch(static_cast<const char*>(p) + 64);
#else
  (void)p;
#endif
}

}  // namespace

Database::Database() : history_(*this) {
  // The document keeps a pointer back to this database, so the database must stay at one address.
  document_.database_ = this;
  std::random_device rd;
  guidState_ = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

Database::~Database() {
  history_.Clear();
  entities_.Clear();
  ordered_.clear();
}

void Database::Attach(DbEntity& entity, std::uint32_t id) {
  entity.database_ = this;
  entity.id_ = id;
  if (!entity.EnableGUID()) return;
  // A copy brings its source's GUID: it gets a GUID of its own when the source is here too.
  const auto held = entity.guid_.empty() ? guids_.end() : guids_.find(entity.guid_.str());
  if (entity.guid_.empty() || (held != guids_.end() && held->second != id)) {
    // A GUID given in place of none, or of one another entity holds, is a change the next
    // save must write: otherwise each open would give another one.
    OnChanged(id);
    entity.guid_ = NewGUID();
  }
  guids_[entity.guid_.str()] = id;
}

void Database::Insert(std::unique_ptr<DbEntity> entity, std::uint32_t id) {
  DbEntity& e = *entity;
  Attach(e, id);
  entities_.Insert(id, std::move(entity));
  if (orderedValid_ && (ordered_.empty() || id > ordered_.back()->ID())) {
    ordered_.push_back(&e);
  } else {
    orderedValid_ = false;
  }
  if (id >= nextID_) nextID_ = std::uint64_t{id} + 1;
  if (e.WritesHostState()) hostStateWriters_.insert(id);
  if (e.ListensToDocumentFile()) documentFileListeners_.insert(id);
  IndexLinks(e);
}

std::unique_ptr<DbEntity> Database::Detach(std::uint32_t id) {
  std::unique_ptr<DbEntity> entity = entities_.Take(id);
  if (!entity) return nullptr;
  if (orderedValid_ && !ordered_.empty() && ordered_.back() == entity.get()) {
    ordered_.pop_back();
  } else {
    orderedValid_ = false;
  }
  hostStateWriters_.erase(id);
  documentFileListeners_.erase(id);
  if (auto g = guids_.find(entity->guid_.str()); g != guids_.end() && g->second == id) guids_.erase(g);
  entity->database_ = nullptr;
  return entity;
}

std::uint32_t Database::Add(std::unique_ptr<DbEntity> entity) {
  if (!entity) return 0;
  if (nextID_ >= idEnd_) {
    // The IDs this database may give are used up: reserve further ones.
    idRangeFailure_.clear();
    std::string why;
    const std::optional<IDRange> range = idSource_ ? idSource_(why) : std::nullopt;
    const std::uint64_t first = range ? std::max(nextID_, range->first) : 0;
    if (!range || range->second <= first) {
      idRangeFailure_ = range ? "no IDs were reserved" : why;
      return 0;
    }
    nextID_ = first;
    idEnd_ = std::min<std::uint64_t>(range->second, std::uint64_t{UINT32_MAX} + 1);
  }
  if (nextID_ > UINT32_MAX) return 0;
  const auto id = static_cast<std::uint32_t>(nextID_);
  DbEntity& e = *entity;
  changes_.Added.insert(id);
  Insert(std::move(entity), id);
  history_.RecordAdded(id);
  e.AddToDatabaseEvent({DatabaseEventArg::AddRestore});
  return id;
}

bool Database::AddWhileOpening(std::unique_ptr<DbEntity> entity, std::uint32_t id) {
  if (!entity || id == 0 || entities_.Contains(id)) return false;
  DbEntity& e = *entity;
  Insert(std::move(entity), id);
  e.AddToDatabaseEvent({DatabaseEventArg::AddOpening});
  return true;
}

bool Database::AddAllWhileOpening(std::vector<OpenedEntity> entities, std::uint32_t* badID) {
  const auto byID = [](const OpenedEntity& a, const OpenedEntity& b) { return a.first < b.first; };
  // A file's rows come in ID order already.
  if (!std::is_sorted(entities.begin(), entities.end(), byID))
    std::sort(entities.begin(), entities.end(), byID);
  const bool empty = entities_.IsEmpty();
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const std::uint32_t id = entities[i].first;
    const bool twice = i > 0 && entities[i - 1].first == id;
    if (!entities[i].second || id == 0 || twice || (!empty && entities_.Contains(id))) {
      if (badID) *badID = id;
      return false;
    }
  }
  if (entities.empty()) return true;
  const std::uint32_t first = entities.front().first, last = entities.back().first;
  // Read into an empty database whose ID table takes every ID read, the entities are
  // visited through the table below and need no list of their own.
  const bool byTable = entities_.Reserve(last, entities.size()) && empty;
  if (orderedValid_) ordered_.reserve(ordered_.size() + entities.size());
  std::vector<DbEntity*> added;
  if (!byTable) added.reserve(entities.size());
  // The entities were made on other threads: fetching the next ones early hides the wait
  // for their memory.
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    if (i + kAhead < entities.size()) Prefetch(entities[i + kAhead].second.get());
    if (!byTable) added.push_back(entities[i].second.get());
    Insert(std::move(entities[i].second), entities[i].first);
  }
  // The database owns what was read now: the list goes before the records are made.
  std::vector<OpenedEntity>().swap(entities);
  // In ascending ID order. An event may add entities (IDs above those read, which are not
  // visited) or delete some (no longer found).
  if (byTable) {
    for (std::uint32_t id = first; id <= last && id != 0; ++id)
      if (DbEntity* e = entities_.Find(id)) e->AddToDatabaseEvent({DatabaseEventArg::AddOpening});
  } else {
    for (std::size_t i = 0; i < added.size(); ++i) {
      if (i + kAhead < added.size()) Prefetch(added[i + kAhead]);
      added[i]->AddToDatabaseEvent({DatabaseEventArg::AddOpening});
    }
  }
  // In ID order, as the events: look-ups of records kept by ID follow one another.
  if (byTable) {
    for (std::uint32_t id = first; id <= last && id != 0; ++id)
      if (DbEntity* e = entities_.Find(id)) e->RefreshDerivedRecords();
  } else if (empty) {
    for (DbEntity* e : added) e->RefreshDerivedRecords();
  } else {
    RefreshDerivedRecords();
  }
  return true;
}

void Database::RefreshDerivedRecords() {
  for (DbEntity* e : Entities()) e->RefreshDerivedRecords();
}

bool Database::TakeInFromElsewhere(std::vector<OpenedEntity> incoming, const std::vector<std::uint32_t>& removed,
                                   std::uint32_t* badID) {
  std::unordered_set<std::uint32_t> ids;
  const auto refuse = [badID](std::uint32_t id) {
    if (badID) *badID = id;
    return false;
  };
  for (const OpenedEntity& e : incoming)
    if (!e.second || e.first == 0 || !ids.insert(e.first).second) return refuse(e.first);
  for (const std::uint32_t id : removed)
    if (id == 0 || !ids.insert(id).second) return refuse(id);
  std::sort(incoming.begin(), incoming.end(), [](const OpenedEntity& a, const OpenedEntity& b) { return a.first < b.first; });
  history_.EndStep();
  // What the entities do on hearing of it is part of the state taken in, not an undo step.
  history_.applying_ = true;
  const auto takeOut = [this](std::uint32_t id) {
    DbEntity* e = FindEntity(id);
    if (!e) return;
    e->RemoveToDatabaseEvent({DatabaseEventArg::Delete});
    // Kept until the events are over: a handler further up the stack may still hold it.
    if (std::unique_ptr<DbEntity> gone = Detach(id)) history_.deletedWhileApplying_.push_back(std::move(gone));
  };
  for (const std::uint32_t id : removed) takeOut(id);
  std::vector<std::pair<std::uint32_t, bool>> heard;  // ID, and whether its state was copied in
  heard.reserve(incoming.size());
  for (OpenedEntity& in : incoming) {
    DbEntity* e = FindEntity(in.first);
    const DbEntity& fresh = *in.second;
    if (e && typeid(*e) == typeid(fresh)) {
      e->Copy(fresh);
      IndexLinks(*e);
      heard.emplace_back(in.first, true);
      continue;
    }
    if (e) takeOut(in.first);
    Insert(std::move(in.second), in.first);
    heard.emplace_back(in.first, false);
  }
  for (const auto& [id, copied] : heard) {
    DbEntity* e = FindEntity(id);
    if (!e) continue;  // gone by what another one did on hearing of it
    if (copied)
      e->RestoreToDatabaseEvent({DatabaseEventArg::AddRestore});
    else
      e->AddToDatabaseEvent({DatabaseEventArg::AddRestore});
  }
  history_.applying_ = false;
  RefreshDerivedRecords();
  history_.deletedWhileApplying_.clear();
  // The drawing's stored state now: nothing of it to save.
  for (const std::uint32_t id : ids) {
    changes_.Added.erase(id);
    changes_.Changed.erase(id);
    changes_.Removed.erase(id);
  }
  return true;
}

bool Database::Delete(std::uint32_t id) {
  DbEntity* e = FindEntity(id);
  if (!e) return false;
  // The event and the notices go out while the entity is still registered, so handlers can look it
  // up. Only then is it detached and handed to the history.
  e->RemoveToDatabaseEvent({DatabaseEventArg::Delete});
  NotifyDependents(*e, true);
  std::unique_ptr<DbEntity> owned = Detach(id);
  OnRemoved(id);
  history_.RecordDeleted(id, std::move(owned));
  return true;
}

void Database::Close() {
  history_.Clear();
  for (DbEntity* e : Entities()) e->RemoveToDatabaseEvent({DatabaseEventArg::RemoveClosing});
  entities_.Clear();
  ordered_.clear();
  orderedValid_ = true;
  dependents_.clear();
  hostStateWriters_.clear();
  documentFileListeners_.clear();
  guids_.clear();
  changes_ = {};
}

DbEntity* Database::FindEntity(std::uint32_t id) const {
  return entities_.Find(id);
}

DbEntity* Database::FindEntity(std::uint32_t externalID, std::uint32_t id) const {
  // The database's own external ID leads back to itself; any other must name an attached
  // reference, otherwise the result is nullptr.
  if (externalID == externalID_) return FindEntity(id);
  const Database* ext = ExternalDatabase(externalID);
  return ext ? ext->FindEntity(id) : nullptr;
}

std::vector<DbEntity*> Database::FindEntities(
    const std::function<bool(const DbEntity&)>& filter) const {
  // Results come in ID order, and an empty filter accepts every entity.
  std::vector<DbEntity*> out;
  for (DbEntity* e : Entities())
    if (!filter || filter(*e)) out.push_back(e);
  return out;
}

std::vector<DbEntity*> Database::Entities() const {
  if (!orderedValid_) {
    // Sorted by the IDs next to the pointers: no entity is touched to compare.
    std::vector<std::pair<std::uint32_t, DbEntity*>> byID;
    byID.reserve(entities_.Count());
    entities_.ForEach([&byID](std::uint32_t id, DbEntity* e) { byID.emplace_back(id, e); });
    std::sort(byID.begin(), byID.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    ordered_.clear();
    ordered_.reserve(byID.size());
    for (const auto& [id, e] : byID) ordered_.push_back(e);
    orderedValid_ = true;
  }
  return ordered_;
}

void Database::CopyViewportInfoOfEntity(std::uint32_t sourceViewportID,
                                        std::uint32_t copyViewportID) {
  std::vector<std::uint32_t> ids;
  ids.reserve(entities_.Count());
  for (const DbEntity* e : Entities()) ids.push_back(e->ID());
  // Looked up again one by one: an entity may add or remove others while it copies.
  for (std::uint32_t id : ids)
    if (DbEntity* e = FindEntity(id)) e->CopyViewportInfo(sourceViewportID, copyViewportID);
}

void Database::LimitIDs(std::uint64_t end, IDRangeSource source) {
  idEnd_ = std::min<std::uint64_t>(end, std::uint64_t{UINT32_MAX} + 1);
  idSource_ = std::move(source);
  idRangeFailure_.clear();
}

// Never lowers the counter: 10 leaves a counter of 25 alone. The cap of 2^32 is the value at which
// Add stops giving IDs.
void Database::RaiseNextID(std::uint64_t next) {
  nextID_ = std::max(nextID_, std::min<std::uint64_t>(next, std::uint64_t{UINT32_MAX} + 1));
}

// Gives the holders whose current items link to the ID, each once and in ascending order. Index
// entries for deleted holders or dropped links are passed over.
std::vector<std::uint32_t> Database::DependentsOf(std::uint32_t id) const {
  std::vector<std::uint32_t> out;
  auto it = dependents_.find(id);
  if (it == dependents_.end()) return out;
  for (std::uint32_t holderID : it->second) {
    const DbEntity* holder = FindEntity(holderID);
    if (!holder) continue;
    for (const LinkageItem& item : holder->GetLinkageItems())
      if (item.ID == id) {
        out.push_back(holderID);
        break;
      }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Only adds entries, and skips ID 0 as no link.
void Database::IndexLinks(const DbEntity& holder) {
  for (const LinkageItem& item : holder.GetLinkageItems())
    if (item.ID != 0) dependents_[item.ID].insert(holder.ID());
}

void Database::OnBackup(DbEntity& entity) {
  history_.RecordBackup(entity);
  OnChanged(entity.ID());
}

void Database::OnChanged(std::uint32_t id) {
  if (changes_.Added.count(id) == 0) changes_.Changed.insert(id);
}

// An entity added and removed since the change sets were last cleared leaves no trace; one from
// before goes into Removed.
void Database::OnRemoved(std::uint32_t id) {
  changes_.Changed.erase(id);
  if (!changes_.Added.erase(id)) changes_.Removed.insert(id);
}

// Reverses OnRemoved: an ID found in Removed becomes Changed, and one that had left no trace
// becomes Added again.
void Database::OnReinserted(std::uint32_t id) {
  if (changes_.Removed.erase(id))
    changes_.Changed.insert(id);
  else
    changes_.Added.insert(id);
}

// Calls a holder once for each of its items that link to the sender, so two such items mean two
// calls. Holders are looked up afresh by ID because an earlier handler may have deleted them.
void Database::NotifyDependents(DbEntity& sender, bool deleted) {
  for (std::uint32_t holderID : DependentsOf(sender.ID())) {
    DbEntity* holder = FindEntity(holderID);
    if (!holder || holder == &sender) continue;
    // Copy: the handler may change the holder's items.
    const std::vector<LinkageItem> items = holder->GetLinkageItems();
    for (const LinkageItem& item : items) {
      if (item.ID != sender.ID()) continue;
      if (deleted)
        holder->NotifyDeletedLinkage(item.Name, &sender, item.Parameter1, item.Parameter2);
      else
        holder->NotifyLinkage(item.Name, &sender, item.Parameter1, item.Parameter2);
      if (!FindEntity(holderID)) break;  // the holder deleted itself
    }
  }
}

void Database::AddExternalReference(std::uint32_t externalID, std::unique_ptr<Database> database,
                                    int status) {
  if (externalID == 0 || !database) return;
  // Lets the referenced database recognise its own external ID in look-ups. An earlier reference
  // under the same ID is replaced.
  database->externalID_ = externalID;
  externals_[externalID] = ExternalReference{std::move(database), status};
}

void Database::SetExternalReferenceStatus(std::uint32_t externalID, int status) {
  auto it = externals_.find(externalID);
  if (it != externals_.end()) it->second.status = status;
}

int Database::GetExternalReferenceStatus(std::uint32_t externalID) const {
  // Counts every query, including those for unknown IDs, which get the same 0 as a detached
  // reference.
  ++statusQueries_;
  auto it = externals_.find(externalID);
  return it == externals_.end() ? 0 : it->second.status;
}

Database* Database::ExternalDatabase(std::uint32_t externalID) const {
  auto it = externals_.find(externalID);
  // Status 0 hides a reference although its database is still held; a later non-zero status makes
  // it reachable again.
  if (it == externals_.end() || it->second.status == 0) return nullptr;
  return it->second.database.get();
}

std::vector<std::uint32_t> Database::ExternalIDs() const {
  std::vector<std::uint32_t> ids;
  for (const auto& [id, ref] : externals_) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<std::uint32_t> Database::AttachedExternalIDs() const {
  std::vector<std::uint32_t> ids;
  for (const auto& [id, ref] : externals_)
    if (ref.status != 0) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

void Database::DocumentFileChanged() {
  // Copied first: an entity's event may add or remove entities.
  const std::vector<std::uint32_t> listeners(documentFileListeners_.begin(),
                                             documentFileListeners_.end());
  for (std::uint32_t id : listeners)
    if (DbEntity* e = FindEntity(id)) e->DocumentFileChangedEvent();
}

drawing::MarkerPanel& Database::OpenMarkerPanel() {
  // Created on the first call and returned again by later ones.
  if (!markerPanel_) markerPanel_ = std::make_unique<drawing::MarkerPanel>(markerManagementInfos_);
  return *markerPanel_;
}

drawing::InterferencePanel& Database::OpenInterferencePanel() {
  if (!interferencePanel_) interferencePanel_ = std::make_unique<drawing::InterferencePanel>();
  return *interferencePanel_;
}

// Only queues the request. Repeats are kept, so RequestCount tells how often a name was asked for.
void Database::Request(std::string name, std::vector<std::uint32_t> arguments) {
  pending_.push_back({std::move(name), std::move(arguments)});
}

std::size_t Database::RequestCount(const std::string& name) const {
  return static_cast<std::size_t>(std::count_if(pending_.begin(), pending_.end(),
                                                [&](const RefreshRequest& r) { return r.Name == name; }));
}

std::string Database::NewGUID() {
  // splitmix64 over a random seed: unique within the process, random across processes.
  auto next = [this] {
    std::uint64_t z = (guidState_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  };
  // Sets the marks of a version 4 UUID: the third group starts with 4 and the fourth with 8, 9, a
  // or b.
  const std::uint64_t hi = (next() & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
  const std::uint64_t lo = (next() & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
  // 32 hex digits, 4 hyphens and the terminating null.
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx",
                static_cast<unsigned>(hi >> 32), static_cast<unsigned>((hi >> 16) & 0xffff),
                static_cast<unsigned>(hi & 0xffff), static_cast<unsigned>(lo >> 48),
                static_cast<unsigned long long>(lo & 0xffffffffffffULL));
  return text;
}

}  // namespace plinth::databases

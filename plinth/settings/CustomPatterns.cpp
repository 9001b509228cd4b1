/*
 * Holds a table of line patterns and hands the whole table to the database whenever it changes.
 * Each edit runs in the same order: snapshot, change, Publish; the snapshot thus holds the earlier
 * state and the database receives the new one. Read and Copy just fill the table, and the add and
 * restore events publish it afterwards. Queries go straight to the table.
 */
#include "plinth/settings/CustomPatterns.h"

#include "plinth/frame/Change.h"
#include "plinth/host/databases/Database.h"

namespace plinth::entities::drawing {

namespace {
constexpr const char* kPrefix = "Item.";
}

std::unique_ptr<databases::DbEntity> CustomPatterns::Clone() const { return CloneOf(*this); }

void CustomPatterns::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  // A source of another type, or the entity itself, leaves the table as it is.
  if (const auto* s = dynamic_cast<const CustomPatterns*>(&source); s && s != this)
    customPatterns.Copy(s->customPatterns);
}

void CustomPatterns::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  customPatterns.Read(reader, kPrefix);
}

void CustomPatterns::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  customPatterns.Write(writer, kPrefix);
}

void CustomPatterns::AddToDatabaseEvent(databases::DatabaseEventArg) { Publish(); }
void CustomPatterns::RestoreToDatabaseEvent(databases::DatabaseEventArg) { Publish(); }

void CustomPatterns::Publish() {
  // Outside a database an edit stays in this entity until the add event publishes it.
  if (databases::Database* db = GetDatabase()) db->Patterns().SetCustomPatterns(customPatterns);
}

bool CustomPatterns::Contains(std::int16_t id) const { return customPatterns.Contains(id); }

std::int16_t CustomPatterns::Find(const std::string& name, const std::vector<float>& pattern) const {
  return customPatterns.Find(name, pattern);
}

std::int16_t CustomPatterns::Find(const std::string& name) const { return customPatterns.Find(name); }

bool CustomPatterns::IsEqualPattern(std::int16_t id, const std::vector<float>& pattern) const {
  return customPatterns.IsEqualPattern(id, pattern);
}

tools::CustomPatterns CustomPatterns::Get() const { return customPatterns.Clone(); }

void CustomPatterns::Set(const CustomPatterns* patterns) {
  if (!patterns) return;
  Set(patterns->customPatterns);
}

void CustomPatterns::Set(const tools::CustomPatterns& patterns) {
  Backup();
  // Setting the table from itself skips the copy but still takes the snapshot and publishes.
  if (&patterns != &customPatterns) customPatterns.Copy(patterns);
  Publish();
}

std::int16_t CustomPatterns::Add(const std::string& name, const std::vector<float>& pattern) {
  Backup();
  const std::int16_t id = customPatterns.Add(name, pattern);
  Publish();
  return id;
}

void CustomPatterns::AddRange(const CustomPatterns* other) {
  if (!other) return;
  // Copy first: adding to ourselves must not walk a table that grows.
  const tools::CustomPatterns source = other->customPatterns.Clone();
  // Just name and pattern are passed on, so each item's number comes from this table and may
  // differ from the one it had in the source.
  for (const tools::CustomPatterns::Item& item : source.Values()) Add(item.Name, item.Pattern);
}

void CustomPatterns::Remove(std::int16_t id) {
  Backup();
  customPatterns.Remove(id);
  Publish();
}

void CustomPatterns::Clear() {
  Backup();
  customPatterns.Clear();
  Publish();
}

std::vector<const tools::CustomPatterns::Item*> CustomPatterns::GetValues() const {
  std::vector<const tools::CustomPatterns::Item*> items;
  items.reserve(customPatterns.Count());
  // The pointers are borrowed from the table; do not keep them across an edit.
  for (const tools::CustomPatterns::Item& item : customPatterns.Values()) items.push_back(&item);
  return items;
}

}  // namespace plinth::entities::drawing

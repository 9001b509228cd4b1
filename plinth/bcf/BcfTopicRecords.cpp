/*
 * Carries a drawing's BCF topic records through saving, loading, copying and lookup. Write and
 * Read are mirror images: each handles the base entity first, then walks the record list, and
 * inside each record the list of kept files, under the same keys. Everything works on the one
 * records vector, which Read replaces whole, as Copy does when given another object of this type.
 */
#include "plinth/bcf/BcfTopicRecords.h"

#include "plinth/frame/Change.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::bcf {

namespace {
// The trailing dot matters, because the callbacks append bare field names: record 2 gets the
// prefix "Topic.2." and so the key "Topic.2.Guid".
constexpr std::string_view kPrefix = "Topic.";
}  // namespace

std::unique_ptr<databases::DbEntity> BcfTopicRecords::Clone() const {
  return entities::drawing::CloneOf(*this);
}

void BcfTopicRecords::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  // A source of another type, or this object itself, leaves the records as they are.
  if (const auto* s = dynamic_cast<const BcfTopicRecords*>(&source); s && s != this) records = s->records;
}

void BcfTopicRecords::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  records = tools::ReadList<BcfTopicRecord>(
      reader, kPrefix, [](tools::DictionaryReader& r, const std::string& p, BcfTopicRecord& t) {
        // Every key here must match one in Write letter for letter, or that field is lost on
        // reloading.
        r.ReadString(p + "Guid", t.Guid);
        r.ReadString(p + "Status", t.Status);
        r.ReadString(p + "CreationDate", t.CreationDate);
        r.ReadString(p + "CreationAuthor", t.CreationAuthor);
        r.ReadString(p + "Priority", t.Priority);
        r.ReadString(p + "DueDate", t.DueDate);
        r.ReadString(p + "AssignedTo", t.AssignedTo);
        r.ReadString(p + "ModifiedDate", t.ModifiedDate);
        r.ReadString(p + "ModifiedAuthor", t.ModifiedAuthor);
        r.ReadString(p + "ModifiedState", t.ModifiedState);
        r.ReadString(p + "KeptVersion", t.KeptVersion);
        r.ReadString(p + "KeptMarkup", t.KeptMarkup);
        // The inner list nests under the record's own prefix, so file 0 of record 2 has its name
        // at "Topic.2.File.0.Name".
        t.KeptFiles = tools::ReadList<std::pair<std::string, std::string>>(
            r, p + "File.", [](tools::DictionaryReader& fr, const std::string& fp, auto& file) {
              fr.ReadString(fp + "Name", file.first);
              fr.ReadString(fp + "Bytes", file.second);
            });
      });
}

void BcfTopicRecords::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  tools::WriteList(writer, kPrefix, records,
                   [](tools::DictionaryWriter& w, const std::string& p, const BcfTopicRecord& t) {
                     w.WriteString(p + "Guid", t.Guid);
                     w.WriteString(p + "Status", t.Status);
                     w.WriteString(p + "CreationDate", t.CreationDate);
                     w.WriteString(p + "CreationAuthor", t.CreationAuthor);
                     w.WriteString(p + "Priority", t.Priority);
                     w.WriteString(p + "DueDate", t.DueDate);
                     w.WriteString(p + "AssignedTo", t.AssignedTo);
                     w.WriteString(p + "ModifiedDate", t.ModifiedDate);
                     w.WriteString(p + "ModifiedAuthor", t.ModifiedAuthor);
                     w.WriteString(p + "ModifiedState", t.ModifiedState);
                     w.WriteString(p + "KeptVersion", t.KeptVersion);
                     w.WriteString(p + "KeptMarkup", t.KeptMarkup);
                     tools::WriteList(w, p + "File.", t.KeptFiles,
                                      [](tools::DictionaryWriter& fw, const std::string& fp, const auto& file) {
                                        fw.WriteString(fp + "Name", file.first);
                                        fw.WriteString(fp + "Bytes", file.second);
                                      });
                   });
}

// Linear search by exact, case-sensitive match; the first record wins if a GUID occurs twice. The
// pointer refers into the vector, so don't hold it across SetRecords, Read or Copy.
const BcfTopicRecord* BcfTopicRecords::Find(std::string_view guid) const {
  for (const BcfTopicRecord& r : records)
    if (r.Guid == guid) return &r;
  return nullptr;
}

void BcfTopicRecords::SetRecords(std::vector<BcfTopicRecord> value) {
  // Goes through ChangeField, where Read and Copy assign the member directly.
  entities::drawing::ChangeField(*this, records, std::move(value));
}

}  // namespace plinth::bcf

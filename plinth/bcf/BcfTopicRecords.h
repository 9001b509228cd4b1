#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plinth/frame/TypeKeys.h"
#include "plinth/host/entities/SystemEntity.h"

namespace plinth::bcf {

// What a BCF topic said about a review marker that the marker itself has no field for, kept
// so that exporting the marker again gives it back.
struct BcfTopicRecord {
  std::string Guid;            // the marker's GUID (lower case)
  std::string Status;          // a topic status that names none of our conditions, or ""
  std::string CreationDate;    // xs:dateTime text, or ""
  std::string CreationAuthor;  // or ""
  std::string Priority;        // or ""
  std::string DueDate;         // xs:dateTime text, or ""
  std::string AssignedTo;      // or ""
  // The topic's own files as they were read ("2.1" or "3.0", the markup, the other files by
  // name relative to the topic folder), or all empty for a topic this drawing made.
  std::string KeptVersion;
  std::string KeptMarkup;
  std::vector<std::pair<std::string, std::string>> KeptFiles;
  // The modified date and author an export gave the topic the marker changed, with a
  // fingerprint of the topic's fields then (ModifiedState), so that later exports of the same
  // fields give the same date; all "" when none was recorded.
  std::string ModifiedDate;
  std::string ModifiedAuthor;
  std::string ModifiedState;
  friend bool operator==(const BcfTopicRecord&, const BcfTopicRecord&) = default;
};

// The drawing's one holder of BCF topic records, one per imported marker. Stored keys:
// "Topic.Count", then for record i "Topic.<i>.Guid", ".Status", ".CreationDate",
// ".CreationAuthor", ".Priority", ".DueDate", ".AssignedTo", ".ModifiedDate", ".ModifiedAuthor",
// ".ModifiedState", ".KeptVersion", ".KeptMarkup"
// (all String), ".File.Count" and per kept file j ".File.<j>.Name", ".File.<j>.Bytes" (String).
class BcfTopicRecords : public entities::SystemEntity {
 public:
  static constexpr std::string_view TypeKey = entities::drawing::TypeKeys::BcfTopicRecords;

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;

  const std::vector<BcfTopicRecord>& Records() const { return records; }
  // The record of that marker GUID, or nullptr.
  const BcfTopicRecord* Find(std::string_view guid) const;
  // Replaces the records; one snapshot when they differ, none otherwise.
  void SetRecords(std::vector<BcfTopicRecord> value);

 private:
  std::vector<BcfTopicRecord> records;
};

}  // namespace plinth::bcf

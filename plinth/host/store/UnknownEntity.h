#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "plinth/host/databases/DbEntity.h"

namespace plinth::store {

// An entity of a class this program does not know, read from a drawing file.
//
// It keeps the stored type key and the stored dictionary exactly as they were read, so
// that saving the drawing writes the row back byte for byte. Its values can be listed
// through Write; it has no parameters and takes no part in linkage.
class UnknownEntity final : public databases::DbEntity {
 public:
  // An entity with an empty type key and an empty dictionary.
  UnknownEntity();
  // Keeps `encoded` as it is. Answers nullptr with a reason when it is not a valid
  // dictionary encoding.
  static std::unique_ptr<UnknownEntity> Make(std::string typeKey, std::string encoded,
                                             std::string* error = nullptr);

  std::string EntityType() const override { return typeKey_; }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  // Takes the type key and the dictionary of another unknown entity.
  void Copy(const databases::DbEntity& source) override;
  // Keeps the reader's whole dictionary in place of the current one.
  void Read(tools::DictionaryReader& reader) override;
  // Writes the kept entries with their stored types and bytes.
  void Write(tools::DictionaryWriter& writer) override;

  // The dictionary in its stored encoding, as read.
  const std::string& Encoded() const { return encoded_; }

 private:
  std::string typeKey_;
  std::string encoded_;
};

}  // namespace plinth::store

/*
 * Carries an entity of an unrecognised class from load to save as a type key and one encoded
 * dictionary, which is decoded only to check it in Make and to list its entries in Write.
 */
#include "plinth/host/store/UnknownEntity.h"

#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::store {

// Decode rejects data of no bytes, so a new entity starts with the encoding of an empty
// dictionary.
UnknownEntity::UnknownEntity() : encoded_(tools::Dictionary().Encode()) {}

std::unique_ptr<UnknownEntity> UnknownEntity::Make(std::string typeKey, std::string encoded,
                                                   std::string* error) {
  tools::Dictionary check;
  if (!check.Decode(encoded, error)) return nullptr;
  auto e = std::make_unique<UnknownEntity>();
  e->typeKey_ = std::move(typeKey);
  e->encoded_ = std::move(encoded);
  return e;
}

std::unique_ptr<databases::DbEntity> UnknownEntity::Clone() const {
  auto e = std::make_unique<UnknownEntity>();
  e->Copy(*this);
  return e;
}

void UnknownEntity::Copy(const databases::DbEntity& source) {
  DbEntity::Copy(source);
  // A source of another class gives only its base part; the type key and encoding here then stay.
  if (const auto* s = dynamic_cast<const UnknownEntity*>(&source); s && s != this) {
    typeKey_ = s->typeKey_;
    encoded_ = s->encoded_;
  }
}

void UnknownEntity::Read(tools::DictionaryReader& reader) { encoded_ = reader.Source().Encode(); }

void UnknownEntity::Write(tools::DictionaryWriter& writer) {
  tools::Dictionary values;
  // The encoding was checked when it was taken in; a failure leaves nothing to write.
  if (!values.Decode(encoded_)) return;
  for (std::size_t i = 0; i < values.Count(); ++i) {
    const tools::Dictionary::Entry e = values.At(i);
    writer.Target().Put(e.Key, e.Type, e.Bytes);
  }
}

}  // namespace plinth::store

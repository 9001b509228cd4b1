/*
 * Stores two independent name lists, systems and duct systems, in one dictionary row under
 * separate prefixes. Each list is optional, and whether it is present survives reading, copying
 * and writing, although the getters return an empty vector either way.
 */
#include "plinth/settings/SystematicOrder.h"

#include "plinth/frame/Change.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::entities::drawing {

namespace {
constexpr const char* kOrderPrefix = "Item.";
constexpr const char* kDuctOrderPrefix = "DuctItem.";

void WriteNames(tools::DictionaryWriter& writer, const char* prefix,
                const std::optional<std::vector<std::string>>& names) {
  // Returning before WriteValues leaves no count behind, which is how ReadNames later recognises
  // an absent list.
  if (!names) return;
  tools::WriteValues(writer, prefix, *names,
                     [](tools::DictionaryWriter& w, const std::string& key, const std::string& v) {
                       w.WriteString(key, v);
                     });
}

// A list whose count was not stored stays absent (which reads as empty), so that the row is
// written back as it was: a count is written only for a present list.
std::optional<std::vector<std::string>> ReadNames(tools::DictionaryReader& reader, const char* prefix) {
  if (!reader.Contains(tools::CountKey(prefix))) return std::nullopt;
  return tools::ReadValues<std::string>(reader, prefix, &tools::DictionaryReader::ReadString);
}
}  // namespace

std::unique_ptr<databases::DbEntity> SystematicOrder::Clone() const { return CloneOf(*this); }

void SystematicOrder::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  // A source of another type contributes only its SystemEntity part; both lists here then stay as
  // they were.
  if (const auto* s = dynamic_cast<const SystematicOrder*>(&source); s && s != this) {
    order = s->order;
    ductOrder = s->ductOrder;
  }
}

void SystematicOrder::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  // Assigned even when nothing was stored, so a list held before the read does not linger.
  order = ReadNames(reader, kOrderPrefix);
  ductOrder = ReadNames(reader, kDuctOrderPrefix);
}

void SystematicOrder::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  WriteNames(writer, kOrderPrefix, order);
  WriteNames(writer, kDuctOrderPrefix, ductOrder);
}

void SystematicOrder::SetOrder(const std::vector<std::string>& value) {
  // The snapshot must precede the assignment to hold the old order. Setting an empty vector makes
  // the list present with no names, not absent.
  Backup();
  order = value;
}

void SystematicOrder::SetDuctOrder(const std::vector<std::string>& value) {
  Backup();
  ductOrder = value;
}

}  // namespace plinth::entities::drawing

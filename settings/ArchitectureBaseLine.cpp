/*
 * Holds an optional record in a system entity and carries it through cloning, reading, writing and
 * editing. Read and SetSetting both turn an empty record into none, so HasSetting stays false for
 * it.
 */
#include "settings/ArchitectureBaseLine.h"

#include "frame/Change.h"

namespace plinth::entities::drawing {

namespace {
constexpr const char* kPrefix = "Item.";
}

std::unique_ptr<databases::DbEntity> ArchitectureBaseLine::Clone() const { return CloneOf(*this); }

void ArchitectureBaseLine::Copy(const databases::DbEntity& source) {
  SystemEntity::Copy(source);
  // A source of another type leaves the record as it was.
  if (const auto* s = dynamic_cast<const ArchitectureBaseLine*>(&source); s && s != this)
    setting = s->setting;
}

void ArchitectureBaseLine::Read(tools::DictionaryReader& reader) {
  SystemEntity::Read(reader);
  if (!setting) setting.emplace();
  setting->Read(reader, kPrefix);
  if (setting->Count() == 0) setting.reset();
}

void ArchitectureBaseLine::Write(tools::DictionaryWriter& writer) {
  SystemEntity::Write(writer);
  if (setting) setting->Write(writer, kPrefix);
}

tools::ArchitectureBaseLineSetting ArchitectureBaseLine::GetSetting() const {
  return setting ? setting->Clone() : tools::ArchitectureBaseLineSetting();
}

void ArchitectureBaseLine::SetSetting(const tools::ArchitectureBaseLineSetting* value) {
  if (value && value->Count() == 0) value = nullptr;
  if (!value) {
    if (!setting) return;
    Backup();
    setting.reset();
  } else {
    // An equal value returns before Backup, so nothing is backed up for a change that is none.
    if (setting && setting->IsEqual(*value)) return;
    Backup();
    setting = value->Clone();
  }
  SetupToDatabase();
}

}  // namespace plinth::entities::drawing

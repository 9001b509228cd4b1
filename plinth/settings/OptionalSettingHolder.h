#pragma once

#include <optional>

#include "plinth/frame/Change.h"
#include "plinth/host/entities/SystemEntity.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::entities::drawing {

// The common part of the entities that keep one optional settings record under "Item.".
// An empty record is never kept: Derived::CountOf(record) == 0 means none. After each
// change the holder calls SetupToDatabase(), which Derived overrides where it publishes.
template <class Derived, class Record>
class OptionalSettingHolder : public entities::SystemEntity {
 public:
  std::unique_ptr<databases::DbEntity> Clone() const override {
    return CloneOf(static_cast<const Derived&>(*this));
  }

  void Copy(const databases::DbEntity& source) override {
    SystemEntity::Copy(source);
    if (const auto* s = dynamic_cast<const Derived*>(&source); s && s != this)
      setting = static_cast<const OptionalSettingHolder*>(s)->setting;
  }

  void Read(tools::DictionaryReader& reader) override {
    SystemEntity::Read(reader);
    if (!setting) setting.emplace();
    setting->Read(reader, kPrefix);
    if (Derived::CountOf(*setting) == 0) setting.reset();
  }

  void Write(tools::DictionaryWriter& writer) override {
    SystemEntity::Write(writer);
    if (setting) setting->Write(writer, kPrefix);
  }

  // A copy of the record, or an empty record when there is none.
  Record GetSetting() const { return setting ? setting->Clone() : Record(); }

  // An empty record or nullptr means none. Nothing happens when that changes nothing;
  // otherwise: snapshot, store a copy, SetupToDatabase().
  void SetSetting(const Record* value) {
    if (value && Derived::CountOf(*value) == 0) value = nullptr;
    if (!value) {
      if (!setting) return;
      Backup();
      setting.reset();
    } else {
      if (setting && setting->IsEqual(*value)) return;
      Backup();
      setting = value->Clone();
    }
    SetupToDatabase();
  }
  void SetSetting(const Record& value) { SetSetting(&value); }
  bool HasSetting() const { return setting.has_value(); }

 protected:
  virtual void SetupToDatabase() {}

  std::optional<Record> setting;

 private:
  static constexpr const char* kPrefix = "Item.";
};

}  // namespace plinth::entities::drawing

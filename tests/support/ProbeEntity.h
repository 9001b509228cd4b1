/*
 * Provides an entity whose persistence, parameters and database events a test can observe. Its
 * overrides of Copy, Read, Write and the linkage notifications run the SystemEntity part first and
 * then handle the probe's own fields. Setters go through ChangeField, while Copy and Read assign
 * the fields directly. Events and notifications append a text line to the public log, so a test
 * can check which arrived and in what order.
 */
#pragma once

#include <string>
#include <vector>

#include "plinth/frame/Change.h"
#include "plinth/frame/Parameters.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/SystemEntity.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::test {

// A small entity for exercising the host and the frame: one persisted number and name, a
// read-only parameter, and a log of what the database told it.
class ProbeEntity
    : public entities::drawing::WithParameters<entities::SystemEntity, ProbeEntity> {
 public:
  static constexpr std::string_view TypeKey = "Test.Probe.Probe";

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override {
    return entities::drawing::CloneOf(*this);
  }
  // A source of another class passes only through the base copy; the cast yields null and value
  // and name stay as they are. The log is not copied here.
  void Copy(const databases::DbEntity& source) override {
    SystemEntity::Copy(source);
    if (const auto* s = dynamic_cast<const ProbeEntity*>(&source)) {
      value = s->value;
      name = s->name;
    }
  }
  // The key names must match those in Write, or the value is lost on a round trip.
  void Read(tools::DictionaryReader& reader) override {
    SystemEntity::Read(reader);
    reader.ReadInt32("Value", value);
    reader.ReadString("Name", name);
  }
  void Write(tools::DictionaryWriter& writer) override {
    SystemEntity::Write(writer);
    writer.WriteInt32("Value", value);
    writer.WriteString("Name", name);
  }
  // The base class goes first, and what it handles is not logged. The result is true either way,
  // so a missing log line is the only sign that the base took it.
  bool NotifyLinkage(const std::string& linkageName, databases::DbEntity* sender,
                     const std::string& p1, const std::string& p2) override {
    if (SystemEntity::NotifyLinkage(linkageName, sender, p1, p2)) return true;
    log.push_back("changed:" + linkageName);
    return true;
  }
  bool NotifyDeletedLinkage(const std::string& linkageName, databases::DbEntity* sender,
                            const std::string& p1, const std::string& p2) override {
    if (SystemEntity::NotifyDeletedLinkage(linkageName, sender, p1, p2)) return true;
    log.push_back("deleted:" + linkageName);
    return true;
  }
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override {
    log.push_back("add:" + std::to_string(e.Code));
  }
  void RemoveToDatabaseEvent(databases::DatabaseEventArg e) override {
    log.push_back("remove:" + std::to_string(e.Code));
  }
  // Adds the value at the time of the event, so a test can see which state was restored: code 1
  // with value 42 logs "restore:1:42".
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override {
    log.push_back("restore:" + std::to_string(e.Code) + ":" + std::to_string(value));
  }

  std::int32_t Value() const { return value; }
  void SetValue(std::int32_t v) { entities::drawing::ChangeField(*this, value, v); }
  const std::string& Name() const { return name; }
  void SetName(const std::string& v) { entities::drawing::ChangeField(*this, name, v); }

  static const entities::drawing::ParameterTable<ProbeEntity>& Parameters();

  std::vector<std::string> log;  // transient

 private:
  std::int32_t value = 0;
  std::string name;
};

}  // namespace plinth::test

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plinth/frame/TypeKeys.h"
#include "plinth/host/entities/SystemEntity.h"
#include "plinth/host/tools/CustomPatterns.h"

namespace plinth::entities::drawing {

// Keeps the user-defined line patterns with the drawing and makes them the drawing's custom
// patterns. Every change takes a snapshot (without comparing first) and republishes.
class CustomPatterns : public entities::SystemEntity {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::CustomPatterns;

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override;

  bool Contains(std::int16_t id) const;
  // The number of the pattern with that name and pattern, or -1.
  std::int16_t Find(const std::string& name, const std::vector<float>& pattern) const;
  // The number of the pattern with that name, or -1.
  std::int16_t Find(const std::string& name) const;
  bool IsEqualPattern(std::int16_t id, const std::vector<float>& pattern) const;
  // A copy of the record.
  tools::CustomPatterns Get() const;
  // Takes the patterns of another entity; nullptr does nothing.
  void Set(const CustomPatterns* patterns);
  void Set(const tools::CustomPatterns& patterns);
  // Adds a pattern; answers the number the table gave it.
  std::int16_t Add(const std::string& name, const std::vector<float>& pattern);
  // Adds each pattern of another entity in its order: one snapshot and publication each.
  void AddRange(const CustomPatterns* customPatterns);
  void Remove(std::int16_t id);
  void Clear();
  // The record's items in the record's order.
  std::vector<const tools::CustomPatterns::Item*> GetValues() const;

 private:
  void Publish();

  tools::CustomPatterns customPatterns;
};

}  // namespace plinth::entities::drawing

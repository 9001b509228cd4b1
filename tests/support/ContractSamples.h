#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "plinth/host/databases/DbEntity.h"

namespace plinth::test {

// What the contract suite needs to know of one entity class beyond its type key.
struct ContractSample {
  // A filled entity, every persisted field away from its default where possible.
  std::function<std::unique_ptr<databases::DbEntity>()> Make;
  // Changes persisted state (records and lists where the class has them).
  std::function<void(databases::DbEntity&)> Mutate;
  // Set for a class whose read of an empty dictionary legitimately writes other keys than a
  // new entity: compares what the class's getters show instead.
  std::function<bool(databases::DbEntity& fresh, databases::DbEntity& readFromEmpty)> SameAsNew;
};

// The sample of a registered class, or nullptr when it has none (the suite then uses a new
// entity and skips what needs a filled one).
const ContractSample* FindContractSample(std::string_view typeKey);

}  // namespace plinth::test

/*
 * Supplies the table that ties the probe's parameter names to the same getters and setters that
 * direct callers use. It is built on the first call and shared by all probes.
 */
#include "tests/support/ProbeEntity.h"

namespace plinth::test {

using entities::drawing::MakeParameter;
using entities::drawing::MakeReadOnlyParameter;

const entities::drawing::ParameterTable<ProbeEntity>& ProbeEntity::Parameters() {
  // "Hidden" has an empty category and shares its accessors with "Value", so setting either
  // changes both.
  static const entities::drawing::ParameterTable<ProbeEntity> table{
      MakeParameter<std::int32_t, ProbeEntity>("Value", "Probe", &ProbeEntity::Value,
                                               &ProbeEntity::SetValue),
      MakeParameter<std::string, ProbeEntity>("Name", "Probe", &ProbeEntity::Name,
                                              &ProbeEntity::SetName),
      MakeReadOnlyParameter<std::string, ProbeEntity>(
          "Type", "Probe", [](const ProbeEntity& p) { return p.EntityType(); }),
      MakeParameter<std::int32_t, ProbeEntity>("Hidden", "", &ProbeEntity::Value,
                                               &ProbeEntity::SetValue),
  };
  return table;
}

}  // namespace plinth::test

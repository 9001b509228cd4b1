#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plinth/host/math/Point.h"
#include "plinth/host/tools/EntityKey.h"

namespace plinth::drawing {

// The host's interference panel: the clash results and the user's exclusions as rows.
// A row belongs to the record that reported it (its entity ID): a record reporting again
// replaces its row, also when its targets were renumbered in between. A result whose target
// pair (in either order) is excluded is rejected.
class InterferencePanel {
 public:
  struct InterferenceRow {
    std::uint32_t ID = 0;  // the reporting record
    std::int32_t InterferenceNo = 0;
    tools::EntityKey Target1;
    std::string Target1Layer;
    std::string Target1Name;
    tools::EntityKey Target2;
    std::string Target2Layer;
    std::string Target2Name;
    std::int32_t Target1Category = 0;
    std::int32_t Target2Category = 0;
    bool IsLackOfSeparation = false;
    math::Point CrossPoint;
    bool AmountEnable = false;
    std::int32_t AmountPlus = 0;
    std::int32_t AmountMinus = 0;
    bool SameLayerDivision = false;
    friend bool operator==(const InterferenceRow&, const InterferenceRow&) = default;
  };
  struct ExcludeRow {
    std::uint32_t ID = 0;
    std::int32_t InterferenceNo = 0;
    tools::EntityKey Target1;
    std::string Target1Layer;
    std::string Target1Name;
    tools::EntityKey Target2;
    std::string Target2Layer;
    std::string Target2Name;
    friend bool operator==(const ExcludeRow&, const ExcludeRow&) = default;
  };

  // Lists or refreshes a result; false (and no row) when its target pair is excluded.
  bool SetListInterference(bool update, std::uint32_t id, std::int32_t interferenceNo,
                           std::uint32_t target1ExternalID, std::uint32_t target1EntityID,
                           const std::string& target1Layer, const std::string& target1Name,
                           std::uint32_t target2ExternalID, std::uint32_t target2EntityID,
                           const std::string& target2Layer, const std::string& target2Name,
                           std::int32_t target1Category, std::int32_t target2Category,
                           bool isLackOfSeparation, const math::Point& crossPoint,
                           bool amountEnable, std::int32_t amountPlus, std::int32_t amountMinus,
                           bool sameLayerDivision);
  // Takes off the results of this target pair (as given, in this order).
  void RemoveInterference(std::uint32_t target1ExternalID, std::uint32_t target1EntityID,
                          std::uint32_t target2ExternalID, std::uint32_t target2EntityID);
  bool SetListExclude(bool update, std::uint32_t id, std::int32_t interferenceNo,
                      std::uint32_t target1ExternalID, std::uint32_t target1EntityID,
                      const std::string& target1Layer, const std::string& target1Name,
                      std::uint32_t target2ExternalID, std::uint32_t target2EntityID,
                      const std::string& target2Layer, const std::string& target2Name);
  void RemoveExclude(std::uint32_t target1ExternalID, std::uint32_t target1EntityID,
                     std::uint32_t target2ExternalID, std::uint32_t target2EntityID);

  // Takes off the row a record reported, whatever targets it named then.
  void RemoveInterferenceRow(std::uint32_t id);
  void RemoveExcludeRow(std::uint32_t id);
  // Whether the pair, in either order, is on the exclusion list.
  bool IsExcluded(tools::EntityKey a, tools::EntityKey b) const;
  // Rows in the order first listed.
  const std::vector<InterferenceRow>& Rows() const { return rows_; }
  const std::vector<ExcludeRow>& Excludes() const { return excludes_; }
  const InterferenceRow* FindRow(std::uint32_t id) const;
  void Clear();

 private:
  std::vector<InterferenceRow> rows_;
  std::vector<ExcludeRow> excludes_;
};

}  // namespace plinth::drawing

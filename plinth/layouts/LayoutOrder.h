#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/frame/Parameters.h"
#include "plinth/frame/TypeKeys.h"
#include "plinth/host/entities/SystemEntity.h"

namespace plinth::entities::drawing {

// The order of the layout tabs and of the tab groups of a drawing. The database
// holds the live copies (LayoutOrder, LayoutGroupOrder) that the tab panel
// shows; this entity is their persistent, undoable copy and pushes its arrays
// into the database whenever they change, when it joins the database and when
// it is restored.
//
// Order() holds only the layouts put in it (SetOrder, Sort): adding a layout does not
// extend it. The tab panel (Database::TabPanel) shows every layout, those of the order
// first and then the others in ID order, so a program reads the tabs from there.
class LayoutOrder : public WithParameters<entities::SystemEntity, LayoutOrder> {
public:
  static constexpr std::string_view TypeKey = TypeKeys::LayoutOrder;

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity &source) override;
  // Both arrays are present after a read, empty when their keys are absent.
  void Read(tools::DictionaryReader &reader) override;
  void Write(tools::DictionaryWriter &writer) override;
  // Pushes both arrays; the tab panel is invalidated except while a drawing is
  // opened.
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override;
  // Empties the database's arrays; the tab panel is invalidated except while
  // closing.
  void RemoveToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override;

  // The layout IDs in tab order (a copy; empty when there is none).
  std::vector<std::uint32_t> Order() const {
    return order.value_or(std::vector<std::uint32_t>{});
  }
  // Takes a snapshot (every assignment, equal or not), stores a copy, pushes it
  // into the database and invalidates the tab panel.
  void SetOrder(const std::vector<std::uint32_t> &value);
  // The tab-group names in the order of the groups.
  std::vector<std::string> GroupOrder() const {
    return groupOrder.value_or(std::vector<std::string>{});
  }
  void SetGroupOrder(const std::vector<std::string> &value);

  // Regroups the tab order by tab group, keeping the order of the tabs within a
  // group. The groups the group order names come first, in its order (empty
  // names passed over, a name listed twice counted once), then the other groups
  // in the order of their first tab; tabs without group form the group "Unset".
  // Layouts without paper-space record are dropped. Nothing happens for fewer
  // than two tabs, or outside a database. With `updateTabPanel`, the tab panel
  // re-reads the layouts afterwards.
  void Sort(bool updateTabPanel);

  // "Order": the tab order as text (StringConvert's form of an ID list);
  // setting the current order through it is no change.
  static const ParameterTable<LayoutOrder> &Parameters();

private:
  void Push(bool invalidateTabPanel);

  std::optional<std::vector<std::uint32_t>> order;
  std::optional<std::vector<std::string>> groupOrder;
};

} // namespace plinth::entities::drawing

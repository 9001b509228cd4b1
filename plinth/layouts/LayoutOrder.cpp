/*
 * Keeps a drawing's tab order and group order as two optional arrays and mirrors them into the
 * lists the database holds for the tab panel. The setters take a snapshot, store the value and
 * then overwrite the database's list. The add and restore events send both arrays through Push,
 * and removal empties the lists again. Sort builds a regrouped order and stores it through
 * SetOrder, so it is undone like any other assignment.
 */
#include "plinth/layouts/LayoutOrder.h"

#include <unordered_map>

#include "plinth/frame/Change.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::entities::drawing {

namespace {
constexpr const char *kOrderPrefix = "Item.";
constexpr const char *kGroupOrderPrefix = "GroupItem.";
} // namespace

const ParameterTable<LayoutOrder> &LayoutOrder::Parameters() {
  // Through the parameter, the current order is no change: a parameter link or
  // script that gives the order it shows leaves no empty undo step behind.
  static const ParameterTable<LayoutOrder> table{
      MakeParameter<std::vector<std::uint32_t>, LayoutOrder>(
          "Order", "", &LayoutOrder::Order,
          [](LayoutOrder &self, const std::vector<std::uint32_t> &value) {
            if (value != self.Order())
              self.SetOrder(value);
          }),
  };
  return table;
}

std::unique_ptr<databases::DbEntity> LayoutOrder::Clone() const {
  return CloneOf(*this);
}

// A source of another class fills in the base part alone. The optionals are copied as they are, so
// an absent array stays absent in the copy. Nothing is pushed into the database here.
void LayoutOrder::Copy(const databases::DbEntity &source) {
  SystemEntity::Copy(source);
  if (const auto *s = dynamic_cast<const LayoutOrder *>(&source);
      s && s != this) {
    order = s->order;
    groupOrder = s->groupOrder;
  }
}

void LayoutOrder::Read(tools::DictionaryReader &reader) {
  SystemEntity::Read(reader);
  // An array whose count was not stored stays absent (which reads as empty), so that the
  // row is written back as it was: a count is written only for a present array.
  if (reader.Contains(tools::CountKey(kOrderPrefix)))
    order = tools::ReadValues<std::uint32_t>(reader, kOrderPrefix,
                                             &tools::DictionaryReader::ReadID);
  else
    order.reset();
  if (reader.Contains(tools::CountKey(kGroupOrderPrefix)))
    groupOrder = tools::ReadValues<std::string>(
        reader, kGroupOrderPrefix, &tools::DictionaryReader::ReadString);
  else
    groupOrder.reset();
}

void LayoutOrder::Write(tools::DictionaryWriter &writer) {
  SystemEntity::Write(writer);
  if (order)
    tools::WriteValues(writer, kOrderPrefix, *order,
                       &tools::DictionaryWriter::WriteID);
  if (groupOrder)
    tools::WriteValues(writer, kGroupOrderPrefix, *groupOrder,
                       [](tools::DictionaryWriter &w, const std::string &key,
                          const std::string &v) { w.WriteString(key, v); });
}

void LayoutOrder::Push(bool invalidateTabPanel) {
  databases::Database *db = GetDatabase();
  if (!db)
    return;
  // An absent array arrives as an empty one, so the database never keeps entries from an earlier
  // order. The entity itself does not change, hence no Backup.
  db->LayoutOrder() = Order();
  db->LayoutGroupOrder() = GroupOrder();
  if (invalidateTabPanel)
    db->InvalidateTabPanel();
}

void LayoutOrder::AddToDatabaseEvent(databases::DatabaseEventArg e) {
  Push(e.Code != databases::DatabaseEventArg::AddOpening);
}

void LayoutOrder::RemoveToDatabaseEvent(databases::DatabaseEventArg e) {
  databases::Database *db = GetDatabase();
  if (!db)
    return;
  db->LayoutOrder().clear();
  db->LayoutGroupOrder().clear();
  if (e.Code != databases::DatabaseEventArg::RemoveClosing)
    db->InvalidateTabPanel();
}

void LayoutOrder::RestoreToDatabaseEvent(databases::DatabaseEventArg) {
  Push(true);
}

void LayoutOrder::SetOrder(const std::vector<std::uint32_t> &value) {
  // Has to come before the assignment, so that the snapshot holds the old order.
  Backup();
  order = value;
  if (databases::Database *db = GetDatabase()) {
    db->LayoutOrder() = value;
    db->InvalidateTabPanel();
  }
}

void LayoutOrder::SetGroupOrder(const std::vector<std::string> &value) {
  Backup();
  groupOrder = value;
  if (databases::Database *db = GetDatabase()) {
    db->LayoutGroupOrder() = value;
    db->InvalidateTabPanel();
  }
}

void LayoutOrder::Sort(bool updateTabPanel) {
  databases::Database *db = GetDatabase();
  // Without a database no layout has a record: sorting would drop every tab.
  if (!db || !order || order->size() < 2)
    return;
  // Maps a group name to its position in `buckets`; the vector keeps the order in which the groups
  // were first met, which the hash map would lose.
  std::unordered_map<std::string, std::size_t> groupIndex;
  std::vector<std::vector<std::uint32_t>> buckets;
  const auto bucketOf =
      [&](const std::string &group) -> std::vector<std::uint32_t> & {
    // The size before the insertion is the index the new bucket gets. A later call may move the
    // buckets, so the returned reference is good only until then.
    const auto [it, added] = groupIndex.emplace(group, buckets.size());
    if (added)
      buckets.emplace_back();
    return buckets[it->second];
  };
  // Naming the groups first fixes their places. With group order B, A and tabs 1 (A), 2 (C), 3
  // (B), 4 (A), the buckets become B: 3, A: 1 4, C: 2, and the new order is 3, 1, 4, 2.
  if (groupOrder)
    for (const std::string &group : *groupOrder)
      if (!group.empty())
        bucketOf(group);
  for (std::uint32_t id : *order)
    if (const plinth::drawing::Layout *record = FindLayout(id))
      bucketOf(record->TabGroupText()).push_back(id);
  // No group was named and no tab has a record: the order stays as it is, without a snapshot.
  if (buckets.empty())
    return;
  std::vector<std::uint32_t> sorted;
  sorted.reserve(order->size());
  for (const auto &bucket : buckets)
    sorted.insert(sorted.end(), bucket.begin(), bucket.end());
  SetOrder(sorted);
  if (updateTabPanel)
    db->UpdateTabPanel();
}

} // namespace plinth::entities::drawing

#pragma once

#include <memory>
#include <utility>

#include "plinth/host/databases/DbEntity.h"

namespace plinth::entities::drawing {

// The change protocol of a setter: does nothing for an equal value; otherwise takes the undo
// snapshot, stores the value and runs `after` (publish, request redraws). Answers whether
// the value changed.
template <class Field, class Value, class After>
bool ChangeField(databases::DbEntity& self, Field& field, Value&& value, After&& after) {
  if (field == value) return false;
  self.Backup();
  field = std::forward<Value>(value);
  after();
  return true;
}

template <class Field, class Value>
bool ChangeField(databases::DbEntity& self, Field& field, Value&& value) {
  return ChangeField(self, field, std::forward<Value>(value), [] {});
}

// A new entity of the same class filled by Copy: the body of every Clone.
template <class T>
std::unique_ptr<databases::DbEntity> CloneOf(const T& source) {
  auto copy = std::make_unique<T>();
  copy->Copy(source);
  return copy;
}

}  // namespace plinth::entities::drawing

/*
 * Checks a pattern number against the fixed built-in range before consulting the custom patterns.
 */
#include "plinth/host/drawing/PatternTable.h"

namespace plinth::drawing {

bool PatternTable::PatternIndex::IsEnableIndex(std::int16_t number) const {
  if (number >= 0 && number < BuiltInCount) return true;
  return table_.custom_.Contains(number);
}

}  // namespace plinth::drawing

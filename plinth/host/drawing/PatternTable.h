#pragma once

#include <cstdint>

#include "plinth/host/tools/CustomPatterns.h"

namespace plinth::drawing {

// The line patterns a drawing can use: the built-in ones, numbered from 0, and the drawing's
// custom patterns under their own numbers.
class PatternTable {
 public:
  // The pattern numbers in use.
  class PatternIndex {
   public:
    explicit PatternIndex(const PatternTable& table) : table_(table) {}
    // Whether a pattern with that number exists (built-in or custom).
    bool IsEnableIndex(std::int16_t number) const;

   private:
    const PatternTable& table_;
  };

  // Number of built-in patterns (numbers 0 to BuiltInCount - 1).
  static constexpr std::int16_t BuiltInCount = 16;

  PatternTable() : Patterns(*this) {}
  PatternTable(const PatternTable&) = delete;
  PatternTable& operator=(const PatternTable&) = delete;

  // Makes the record's patterns the drawing's custom patterns.
  void SetCustomPatterns(const tools::CustomPatterns& patterns) { custom_.Copy(patterns); }
  const tools::CustomPatterns& CustomPatterns() const { return custom_; }

  const PatternIndex Patterns;

 private:
  tools::CustomPatterns custom_;
};

}  // namespace plinth::drawing

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "plinth/host/math/DateTime.h"

namespace plinth::tools {

// One comment of a review marker: who said what, when, and in which condition.
struct MarkerComment {
  // The review condition a comment (or a marker) is in; None means no condition.
  enum class ConditionTypes : std::int32_t {
    None = 0,
    Open = 1,
    InProgress = 2,
    Resolved = 3,
    Closed = 4,
  };

  std::string Guid;  // identifies the comment
  math::DateTime DateTime;
  std::string Author;
  ConditionTypes Condition = ConditionTypes::None;
  std::string CommentText;

  // Takes every field of `from`.
  void Copy(const MarkerComment& from) { *this = from; }
  // Same values in every field.
  bool Equals(const MarkerComment& other) const;
  friend bool operator==(const MarkerComment& a, const MarkerComment& b) { return a.Equals(b); }

  // The member names of ConditionTypes, in member order.
  static std::span<const std::pair<std::string_view, ConditionTypes>> ConditionNames();
  // The member name of a condition; the decimal number for a value that names no member.
  static std::string ConditionName(ConditionTypes condition);
  // The member named by `text` exactly, or the member whose number `text` gives; nullopt
  // for any other text, including numbers that name no member.
  static std::optional<ConditionTypes> ParseCondition(std::string_view text);
  // The pen colour index that shows a condition: white (7) for none, red (1) open, yellow
  // (2) in progress, green (3) resolved, grey (8) closed and for unknown values.
  static std::int16_t ConditionColor(ConditionTypes condition);
};

}  // namespace plinth::tools

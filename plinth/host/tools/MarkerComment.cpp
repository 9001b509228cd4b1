/*
 * Compares comments and turns their condition into text, back from text, and into a pen colour.
 * ConditionName and ParseCondition share one name table, so a new condition needs an entry there
 * and, for a colour of its own, a case in ConditionColor. A value outside the table is written as
 * its number, but ParseCondition does not accept that number back.
 */
#include "plinth/host/tools/MarkerComment.h"

#include <array>

#include "plinth/host/math/StringConvert.h"

namespace plinth::tools {

namespace {

using CT = MarkerComment::ConditionTypes;

constexpr std::array<std::pair<std::string_view, CT>, 5> kConditionNames{{
    {"None", CT::None},
    {"Open", CT::Open},
    {"InProgress", CT::InProgress},
    {"Resolved", CT::Resolved},
    {"Closed", CT::Closed},
}};

}  // namespace

bool MarkerComment::Equals(const MarkerComment& other) const {
  return Guid == other.Guid && DateTime == other.DateTime && Author == other.Author &&
         Condition == other.Condition && CommentText == other.CommentText;
}

std::span<const std::pair<std::string_view, CT>> MarkerComment::ConditionNames() {
  return kConditionNames;
}

std::string MarkerComment::ConditionName(ConditionTypes condition) {
  for (const auto& [name, value] : kConditionNames)
    if (value == condition) return std::string(name);
  return std::to_string(static_cast<std::int32_t>(condition));
}

std::optional<CT> MarkerComment::ParseCondition(std::string_view text) {
  // Names are tried before numbers: "2" matches no name, parses as 2 and gives InProgress, while
  // "9" parses but matches no member.
  if (auto byName = math::StringConvert::ToEnum<CT>(text, ConditionNames())) return byName;
  const std::optional<std::int32_t> number = math::StringConvert::ToInt32(text);
  if (!number) return std::nullopt;
  for (const auto& [name, value] : kConditionNames)
    if (static_cast<std::int32_t>(value) == *number) return value;
  return std::nullopt;
}

std::int16_t MarkerComment::ConditionColor(ConditionTypes condition) {
  switch (condition) {
    case CT::None: return 7;
    case CT::Open: return 1;
    case CT::InProgress: return 2;
    case CT::Resolved: return 3;
    // Closed leaves the switch to share the final return with unknown values. Having no default
    // label lets a compiler warn about an enumerator without a case.
    case CT::Closed: break;
  }
  return 8;
}

}  // namespace plinth::tools

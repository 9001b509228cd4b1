/*
 * Turns parameter values of a fixed set of types into text and back, with the conversion picked at
 * compile time from the value's type. Each specialisation is a stateless pair of static functions.
 * Apart from plain strings, and enumerations on the way out, both directions hand over to
 * math::StringConvert, which therefore decides the spelling and which text is refused. The primary
 * template is only declared, so using a type that has no specialisation is a compile error rather
 * than a run-time failure.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "plinth/host/math/Point.h"
#include "plinth/host/math/StringConvert.h"

namespace plinth::entities::drawing {

// The member names of an enumeration, for its text form: specialise with
// `static constexpr std::pair<std::string_view, E> Table[] = {...};`.
template <class E>
struct EnumNames;

// How a value of type V travels as parameter text: ToText gives the text, FromText converts
// back and gives nullopt for text that does not convert.
template <class V, class = void>
struct TextForm;

// Text passes through unchanged in both directions, so FromText never gives nullopt here: an empty
// string comes back as an empty string, not as a missing value.
template <>
struct TextForm<std::string> {
  static std::string ToText(const std::string& v) { return v; }
  static std::optional<std::string> FromText(const std::string& t) { return t; }
};

template <>
struct TextForm<bool> {
  static std::string ToText(bool v) { return math::StringConvert::ToString(v); }
  static std::optional<bool> FromText(const std::string& t) { return math::StringConvert::ToBoolean(t); }
};

template <>
struct TextForm<std::int16_t> {
  static std::string ToText(std::int16_t v) { return math::StringConvert::ToString(v); }
  static std::optional<std::int16_t> FromText(const std::string& t) { return math::StringConvert::ToInt16(t); }
};

template <>
struct TextForm<std::int32_t> {
  static std::string ToText(std::int32_t v) { return math::StringConvert::ToString(v); }
  static std::optional<std::int32_t> FromText(const std::string& t) { return math::StringConvert::ToInt32(t); }
};

template <>
struct TextForm<std::uint32_t> {
  static std::string ToText(std::uint32_t v) { return math::StringConvert::ToString(v); }
  static std::optional<std::uint32_t> FromText(const std::string& t) { return math::StringConvert::ToUInt32(t); }
};

template <>
struct TextForm<float> {
  static std::string ToText(float v) { return math::StringConvert::ToString(v); }
  static std::optional<float> FromText(const std::string& t) { return math::StringConvert::ToSingle(t); }
};

template <>
struct TextForm<double> {
  static std::string ToText(double v) { return math::StringConvert::ToString(v); }
  static std::optional<double> FromText(const std::string& t) { return math::StringConvert::ToDouble(t); }
};

template <>
struct TextForm<math::Point> {
  static std::string ToText(const math::Point& v) { return math::StringConvert::ToString(v); }
  static std::optional<math::Point> FromText(const std::string& t) { return math::StringConvert::ToPoint(t); }
};

template <>
struct TextForm<std::vector<std::uint32_t>> {
  static std::string ToText(const std::vector<std::uint32_t>& v) { return math::StringConvert::ToString(v); }
  static std::optional<std::vector<std::uint32_t>> FromText(const std::string& t) {
    return math::StringConvert::ToUInt32Array(t);
  }
};

template <>
struct TextForm<std::vector<double>> {
  static std::string ToText(const std::vector<double>& v) { return math::StringConvert::ToString(v); }
  static std::optional<std::vector<double>> FromText(const std::string& t) {
    return math::StringConvert::ToDoubleArray(t);
  }
};

// A list of names travels as one CSV line.
template <>
struct TextForm<std::vector<std::string>> {
  static std::string ToText(const std::vector<std::string>& v) { return math::StringConvert::GetCsvString(v); }
  static std::optional<std::vector<std::string>> FromText(const std::string& t) {
    return math::StringConvert::SplitCsvString(t);
  }
};

// Serves every enumeration through the defaulted second parameter: enable_if_t yields void for an
// enum, which matches that default, and drops out for other types. EnumNames<E> must be
// specialised before either function is used, since both read its Table.
template <class E>
struct TextForm<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string ToText(E v) {
    // Searched in table order, so when two names share a value the first one is written.
    for (const auto& [name, value] : EnumNames<E>::Table)
      if (value == v) return std::string(name);
    // A value without a name still gets a text, its decimal number: 7 becomes "7" when the table
    // has no entry for it.
    return std::to_string(static_cast<std::int64_t>(v));
  }
  static std::optional<E> FromText(const std::string& t) {
    // The span takes its length from the array, so a name added to the table is accepted here
    // without another change.
    return math::StringConvert::ToEnum<E>(t, std::span(EnumNames<E>::Table));
  }
};

}  // namespace plinth::entities::drawing

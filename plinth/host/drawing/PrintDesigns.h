#pragma once

#include <cstdint>
#include <string>

#include "plinth/host/drawing/KeyedTable.h"

namespace plinth::drawing {

// How one layer is printed. The default (printed, no pen overridden) is the layer's own
// look and is not kept as an entry.
struct PrintDesign {
  bool Print = true;            // the layer is printed at all
  std::int16_t PenColor = 0;    // pen colour number used in print; 0 = the entity's own
  std::int16_t PenWidth = 0;    // pen width number used in print; 0 = the entity's own
  std::int16_t PenPattern = 0;  // line pattern number used in print; 0 = the entity's own
  friend bool operator==(const PrintDesign&, const PrintDesign&) = default;
};

struct PrintDesignTraits {
  using Key = std::uint32_t;  // layer ID
  using Value = PrintDesign;
  static Value Default() { return {}; }
  static bool IsValid(const Value&) { return true; }
  // Fields "ID" (ID), "Print" (Boolean), "PenColor", "PenWidth", "PenPattern" (Int16).
  static void WriteEntry(tools::DictionaryWriter& writer, const std::string& prefix, Key key,
                         const Value& value);
  static bool ReadEntry(tools::DictionaryReader& reader, const std::string& prefix, Key& key,
                        Value& value);
};

// Per-layer print designs of one database, by layer ID.
class PrintDesigns : public KeyedTable<PrintDesigns, PrintDesignTraits> {};

extern template class KeyedTable<PrintDesigns, PrintDesignTraits>;

// One PrintDesigns per external reference ID.
class ExternalPrintDesigns : public ExternalTable<ExternalPrintDesigns, PrintDesigns> {};

extern template class ExternalTable<ExternalPrintDesigns, PrintDesigns>;

}  // namespace plinth::drawing

/*
 * Compares clip records bit for bit and stores them as three prefixed dictionary keys. Emptiness
 * is defined as equality with a default record, so IsEmpty and both Equals rest on one comparison.
 */
#include "plinth/host/drawing/ViewportClip.h"

#include <string>

#include "plinth/host/tools/BitEqual.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::drawing {

bool ViewportClip::IsEmpty() const { return Equals(ViewportClip()); }

bool ViewportClip::Equals(const ViewportClip& other) const {
  return enabled_ == other.enabled_ && tools::BitEqual(box_.Min, other.box_.Min) &&
         tools::BitEqual(box_.Max, other.box_.Max);
}

bool ViewportClip::Equals(const ViewportClip* a, const ViewportClip* b) {
  if (a == nullptr || b == nullptr) {
    // With both null, present is null too and they are equal; with one null, the other must be
    // empty.
    const ViewportClip* present = a != nullptr ? a : b;
    return present == nullptr || present->IsEmpty();
  }
  return a->Equals(*b);
}

void ViewportClip::Write(tools::DictionaryWriter& writer, std::string_view prefix) const {
  const std::string p(prefix);
  writer.WriteBoolean(p + "Enabled", enabled_);
  writer.WritePoint(p + "Min", box_.Min);
  writer.WritePoint(p + "Max", box_.Max);
}

void ViewportClip::Read(tools::DictionaryReader& reader, std::string_view prefix) {
  const std::string p(prefix);
  // Filling a fresh record keeps this object's old values from surviving where a key is missing.
  ViewportClip read;
  reader.ReadBoolean(p + "Enabled", read.enabled_);
  reader.ReadPoint(p + "Min", read.box_.Min);
  reader.ReadPoint(p + "Max", read.box_.Max);
  *this = read;
}

}  // namespace plinth::drawing

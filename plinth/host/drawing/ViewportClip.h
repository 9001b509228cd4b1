#pragma once

#include <string_view>

#include "plinth/host/math/Box.h"

namespace plinth::tools {
class DictionaryReader;
class DictionaryWriter;
}  // namespace plinth::tools

namespace plinth::drawing {

// A viewport's clip box in model coordinates, with a switch that turns the clipping off
// while keeping the box. A new record has an empty box with clipping on; that is the empty
// record, and an absent record (nullptr in the static Equals) equals it.
//
// Stored keys under a prefix P: P + "Enabled" (Boolean), P + "Min" and P + "Max" (Point,
// the box's corners as they are, so an empty box reads back empty).
class ViewportClip {
 public:
  ViewportClip() = default;
  explicit ViewportClip(const math::Box& box, bool enabled = true)
      : box_(box), enabled_(enabled) {}

  const math::Box& ClipBox() const { return box_; }
  void SetClipBox(const math::Box& box) { box_ = box; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // Whether the record equals a new one.
  bool IsEmpty() const;
  void Clear() { *this = ViewportClip(); }

  ViewportClip Clone() const { return *this; }
  void CopyTo(ViewportClip& target) const { target = *this; }
  // Same switch and the same bits of both corners.
  bool Equals(const ViewportClip& other) const;
  static bool Equals(const ViewportClip* a, const ViewportClip* b);
  bool operator==(const ViewportClip& other) const { return Equals(other); }

  void Write(tools::DictionaryWriter& writer, std::string_view prefix) const;
  // Replaces the content by the stored one; missing keys give the new record's values.
  void Read(tools::DictionaryReader& reader, std::string_view prefix);

 private:
  math::Box box_;
  bool enabled_ = true;
};

}  // namespace plinth::drawing

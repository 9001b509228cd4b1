#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace plinth::tools {

class DictionaryReader;
class DictionaryWriter;

// The layouts whose drawing frame (title block) is drawn from an external
// reference. Such a frame shows the layout's drawing-information values, so it
// is rebuilt when they change.
//
// Stored keys under a prefix P: P + "Count" (int32), then P + i (ID) for each
// layout, in ascending ID order; P + "Path" (string) when a frame drawing is named.
class FrameExternalReferenceSetting {
public:
  // Answers whether the layout was not listed yet (0 is never listed).
  bool Add(std::uint32_t layoutID);
  bool Remove(std::uint32_t layoutID) { return layouts_.erase(layoutID) != 0; }
  // Whether the layout's frame is drawn from an external reference.
  bool IsReference(std::uint32_t layoutID) const {
    return layouts_.count(layoutID) != 0;
  }
  void Clear() {
    layouts_.clear();
    path_.clear();
  }
  // The file of the frame drawing, relative to the drawing's folder unless absolute; ""
  // when none is named.
  const std::string &Path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }
  std::size_t Count() const { return layouts_.size(); }
  bool IsEmpty() const { return layouts_.empty(); }
  // The listed layouts, ascending.
  std::vector<std::uint32_t> LayoutIDs() const {
    return {layouts_.begin(), layouts_.end()};
  }

  bool operator==(const FrameExternalReferenceSetting &) const = default;
  FrameExternalReferenceSetting Clone() const { return *this; }

  void Write(DictionaryWriter &writer, std::string_view prefix) const;
  // Replaces the list by the stored one; IDs of 0 are dropped.
  void Read(DictionaryReader &reader, std::string_view prefix);

private:
  std::set<std::uint32_t> layouts_;
  std::string path_;
};

} // namespace plinth::tools

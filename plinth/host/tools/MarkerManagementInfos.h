#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plinth/host/tools/EntityKey.h"
#include "plinth/host/tools/EntityKeys.h"

namespace plinth::tools {

class DictionaryReader;
class DictionaryWriter;

// One tab of a marker classification: the markers it lists, in panel order.
struct MarkerManagementTab {
  std::string Name;
  EntityKeys Keys;
  friend bool operator==(const MarkerManagementTab&, const MarkerManagementTab&) = default;
};

// One classification of review markers: its tabs in order.
struct MarkerManagementClassification {
  std::string Name;
  std::vector<MarkerManagementTab> Tabs;
  // The first tab of that name, or nullptr.
  MarkerManagementTab* FindTab(const std::string& name);
  const MarkerManagementTab* FindTab(const std::string& name) const;
  friend bool operator==(const MarkerManagementClassification&,
                         const MarkerManagementClassification&) = default;
};

// How the review markers of a drawing are organised: classifications, the tabs of each, and
// the markers of each tab in panel order.
//
// Stored keys (no prefix): "Classification.Count", then for classification i
// "Classification.<i>.Name" and "Classification.<i>.Tab.Count", for its tab j
// "Classification.<i>.Tab.<j>.Name" and the tab's keys as EntityKeys under
// "Classification.<i>.Tab.<j>.Key.".
class MarkerManagementInfos {
 public:
  const std::vector<MarkerManagementClassification>& Classifications() const {
    return classifications_;
  }
  // The first classification of that name, or nullptr.
  const MarkerManagementClassification* FindClassification(const std::string& name) const;
  // The classification of that name, appended empty when there is none yet.
  MarkerManagementClassification& AddClassification(const std::string& name);
  // Appends a marker to a tab, creating the classification and the tab when needed.
  void AddMarker(const std::string& classification, const std::string& tab, EntityKey key);
  bool IsEmpty() const { return classifications_.empty(); }
  // Removes every occurrence of a marker from every tab; answers whether any was there.
  bool RemoveMarker(EntityKey key);

  // The number the panel shows for a marker: its 1-based position among the keys of that
  // tab of that classification (first occurrence); -1 when the classification, the tab or
  // the key is not there.
  std::int32_t GetMarkerNo(const std::string& classification, const std::string& tab,
                           EntityKey key) const;
  // Every key, classification by classification and tab by tab, in order.
  std::vector<EntityKey> FlattenedKeys() const;

  void Clear() { classifications_.clear(); }
  // Leaves this record equal to `from`.
  void Copy(const MarkerManagementInfos& from) { classifications_ = from.classifications_; }
  MarkerManagementInfos Clone() const { return *this; }
  bool Equals(const MarkerManagementInfos& other) const {
    return classifications_ == other.classifications_;
  }
  friend bool operator==(const MarkerManagementInfos& a, const MarkerManagementInfos& b) {
    return a.Equals(b);
  }

  void Write(DictionaryWriter& writer) const;
  // Replaces the content by the stored organisation; missing names read as "".
  void Read(DictionaryReader& reader);

 private:
  std::vector<MarkerManagementClassification> classifications_;
};

}  // namespace plinth::tools

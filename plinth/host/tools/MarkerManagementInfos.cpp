/*
 * Keeps a tree of classifications, tabs and entity keys, held by value in nested vectors.
 * AddMarker creates the path to a tab on demand, while GetMarkerNo follows the same path without
 * creating anything. Both match names exactly and take the first hit, so a later duplicate name
 * loaded by Read is kept but not reached by them. Write and Read nest one list call inside
 * another, each level extending the key prefix it was given.
 */
#include "plinth/host/tools/MarkerManagementInfos.h"

#include <algorithm>

#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/host/tools/IndexedList.h"

namespace plinth::tools {

namespace {
// Write and Read both build their keys from these constants, so changing one leaves data stored
// under the old key unread.
constexpr std::string_view kClassificationPrefix = "Classification.";
constexpr std::string_view kName = "Name";
constexpr std::string_view kTabs = "Tab.";
constexpr std::string_view kKeys = "Key.";
}  // namespace

MarkerManagementTab* MarkerManagementClassification::FindTab(const std::string& name) {
  for (MarkerManagementTab& t : Tabs)
    if (t.Name == name) return &t;
  return nullptr;
}

const MarkerManagementTab* MarkerManagementClassification::FindTab(const std::string& name) const {
  for (const MarkerManagementTab& t : Tabs)
    if (t.Name == name) return &t;
  return nullptr;
}

const MarkerManagementClassification* MarkerManagementInfos::FindClassification(
    const std::string& name) const {
  for (const MarkerManagementClassification& c : classifications_)
    if (c.Name == name) return &c;
  return nullptr;
}

// The reference leads into classifications_, so a later call that appends a classification can
// leave it dangling.
MarkerManagementClassification& MarkerManagementInfos::AddClassification(const std::string& name) {
  for (MarkerManagementClassification& c : classifications_)
    if (c.Name == name) return c;
  classifications_.push_back({name, {}});
  return classifications_.back();
}

void MarkerManagementInfos::AddMarker(const std::string& classification, const std::string& tab,
                                      EntityKey key) {
  MarkerManagementClassification& c = AddClassification(classification);
  MarkerManagementTab* t = c.FindTab(tab);
  if (!t) {
    c.Tabs.push_back({tab, {}});
    // The pointer is taken only after push_back, which may move the tabs to new memory.
    t = &c.Tabs.back();
  }
  t->Keys.Add(key);
}

std::int32_t MarkerManagementInfos::GetMarkerNo(const std::string& classification,
                                                const std::string& tab, EntityKey key) const {
  const MarkerManagementClassification* c = FindClassification(classification);
  const MarkerManagementTab* t = c ? c->FindTab(tab) : nullptr;
  if (!t) return -1;
  const std::optional<std::size_t> index = t->Keys.IndexOf(key);
  // IndexOf counts from 0, so the key at index 2 has marker number 3.
  return index ? static_cast<std::int32_t>(*index + 1) : -1;
}

bool MarkerManagementInfos::RemoveMarker(EntityKey key) {
  bool removed = false;
  for (MarkerManagementClassification& c : classifications_)
    for (MarkerManagementTab& t : c.Tabs)
      while (t.Keys.Remove(key)) removed = true;
  return removed;
}

std::vector<EntityKey> MarkerManagementInfos::FlattenedKeys() const {
  std::vector<EntityKey> keys;
  for (const MarkerManagementClassification& c : classifications_)
    for (const MarkerManagementTab& t : c.Tabs) keys.insert(keys.end(), t.Keys.begin(), t.Keys.end());
  return keys;
}

void MarkerManagementInfos::Write(DictionaryWriter& writer) const {
  WriteList(writer, kClassificationPrefix, classifications_,
            [](DictionaryWriter& w, const std::string& p, const MarkerManagementClassification& c) {
              w.WriteString(p + std::string(kName), c.Name);
              // For tab 2 of classification 0 the prefix grows from "Classification.0." to
              // "Classification.0.Tab.2.", so the tab's name lands under
              // "Classification.0.Tab.2.Name".
              WriteList(w, p + std::string(kTabs), c.Tabs,
                        [](DictionaryWriter& w2, const std::string& tp, const MarkerManagementTab& t) {
                          w2.WriteString(tp + std::string(kName), t.Name);
                          t.Keys.Write(w2, tp + std::string(kKeys));
                        });
            });
}

void MarkerManagementInfos::Read(DictionaryReader& reader) {
  classifications_ = ReadList<MarkerManagementClassification>(
      reader, kClassificationPrefix,
      [](DictionaryReader& r, const std::string& p, MarkerManagementClassification& c) {
        r.ReadString(p + std::string(kName), c.Name);
        // The inner list is read through the same reader as the outer one, so tabs and
        // classifications draw on one shared element allowance.
        c.Tabs = ReadList<MarkerManagementTab>(
            r, p + std::string(kTabs),
            [](DictionaryReader& r2, const std::string& tp, MarkerManagementTab& t) {
              r2.ReadString(tp + std::string(kName), t.Name);
              t.Keys.Read(r2, tp + std::string(kKeys));
            });
      });
}

}  // namespace plinth::tools

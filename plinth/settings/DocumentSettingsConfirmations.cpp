// The confirmations made in the search panel, kept in the document settings as lists of
// entity IDs per external reference.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/settings/DocumentSettings.h"

namespace plinth::entities::drawing {

namespace {

std::string KeyOf(std::string_view prefix, std::uint32_t externalID) {
  return std::string(prefix) + std::to_string(externalID);
}

// The parts of a list text between the "|"; an empty text is one empty part.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = text.find('|', start);
    parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

// The parts of a list text, none for an empty text.
std::vector<std::string> Items(const std::string& text) {
  return text.empty() ? std::vector<std::string>{} : Split(text);
}

std::string Join(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) text += '|';
    text += parts[i];
  }
  return text;
}

std::string Append(const std::string& text, const std::string& id) {
  return text.empty() ? id : text + "|" + id;
}

}  // namespace

// --- beam penetrations --------------------------------------------------------------------

bool DocumentSettings::IsBeamComfirmed(const tools::SettingsProvider& settingsProvider,
                                       const tools::EntityKey& id) {
  const std::optional<std::string> text =
      settingsProvider.GetString(KeyOf(BeamComfirmedKey, id.ExternalID), "");
  if (!text) return false;
  const std::string entity = std::to_string(id.EntityID);
  const std::vector<std::string> parts = Split(*text);
  return std::find(parts.begin(), parts.end(), entity) != parts.end();
}

void DocumentSettings::AddBeamComfirmed(const tools::EntityKey& id) {
  tools::SettingsProvider copy = settings;
  const std::string key = KeyOf(BeamComfirmedKey, id.ExternalID);
  copy.SetString(key, Append(copy.GetString(key, "").value_or(""), std::to_string(id.EntityID)));
  SetSettings(copy);
}

void DocumentSettings::RemoveBeamComfirmed(const tools::EntityKey& id) {
  tools::SettingsProvider copy = settings;
  const std::string key = KeyOf(BeamComfirmedKey, id.ExternalID);
  const std::string* text = copy.Find(key);
  if (!text) return;
  const std::string entity = std::to_string(id.EntityID);
  std::vector<std::string> kept;
  for (std::string& part : Split(*text))
    if (!part.empty() && part != entity) kept.push_back(std::move(part));
  copy.SetString(key, Join(kept));
  SetSettings(copy);
}

void DocumentSettings::RemoveExternalBeamComfirmed(
    const std::vector<std::uint32_t>* removeExternalIDs) {
  if (!removeExternalIDs || removeExternalIDs->empty()) return;
  tools::SettingsProvider copy = settings;
  for (std::uint32_t externalID : *removeExternalIDs)
    copy.Remove(KeyOf(BeamComfirmedKey, externalID));
  SetSettings(copy);
}

tools::SettingsProvider DocumentSettings::CloneByUnusedRemoveBeamComfirmed(
    const std::vector<std::uint32_t>& externalIDs) const {
  tools::SettingsProvider copy = settings;
  copy.RemoveKeysStartingWith(BeamComfirmedKey);
  // The drawing's own confirmations (external ID 0) always stay.
  const auto restore = [&](std::uint32_t externalID) {
    const std::string key = KeyOf(BeamComfirmedKey, externalID);
    if (const std::string* text = settings.Find(key)) copy.SetString(key, *text);
  };
  restore(0);
  for (std::uint32_t externalID : externalIDs) restore(externalID);
  return copy;
}

// --- fire-compartment penetrations -------------------------------------------------------

bool DocumentSettings::IsFirePenetrationComfirmed(const tools::SettingsProvider& settingsProvider,
                                                  const tools::EntityKey& id,
                                                  const tools::EntityKey& fireCompartmentID) {
  const std::optional<std::string> penetrations =
      settingsProvider.GetString(KeyOf(FirePenetrationComfirmedKey, id.ExternalID), "");
  const std::optional<std::string> compartments = settingsProvider.GetString(
      KeyOf(FireCompartmentComfirmedKey, fireCompartmentID.ExternalID), "");
  if (!penetrations || !compartments) return false;
  const std::vector<std::string> p = Split(*penetrations);
  const std::vector<std::string> c = Split(*compartments);
  const std::string entity = std::to_string(id.EntityID);
  const std::string compartment = std::to_string(fireCompartmentID.EntityID);
  // A compartment list shorter than the penetration list pairs nothing past its end.
  for (std::size_t i = 0; i < p.size() && i < c.size(); ++i)
    if (p[i] == entity && c[i] == compartment) return true;
  return false;
}

void DocumentSettings::AddFirePenetrationComfirmed(const tools::EntityKey& id,
                                                   const tools::EntityKey& fireCompartmentID) {
  tools::SettingsProvider copy = settings;
  const std::string penetrationKey = KeyOf(FirePenetrationComfirmedKey, id.ExternalID);
  const std::string compartmentKey =
      KeyOf(FireCompartmentComfirmedKey, fireCompartmentID.ExternalID);
  std::vector<std::string> p = Items(copy.GetString(penetrationKey, "").value_or(""));
  std::vector<std::string> c = Items(copy.GetString(compartmentKey, "").value_or(""));
  // The new pair must sit at the same position in both lists. When both lists belong to
  // one external reference the compartment list is this penetration list's alone and is
  // brought to its length; a compartment list of another reference may also pair with the
  // penetrations of others, so it is only ever lengthened, never cut.
  if (id.ExternalID == fireCompartmentID.ExternalID || c.size() < p.size()) c.resize(p.size());
  p.push_back(std::to_string(id.EntityID));
  c.push_back(std::to_string(fireCompartmentID.EntityID));
  copy.SetString(penetrationKey, Join(p));
  copy.SetString(compartmentKey, Join(c));
  SetSettings(copy);
}

void DocumentSettings::RemoveFirePenetrationComfirmed(const tools::EntityKey& id,
                                                      const tools::EntityKey& fireCompartmentID) {
  tools::SettingsProvider copy = settings;
  const std::string penetrationKey = KeyOf(FirePenetrationComfirmedKey, id.ExternalID);
  const std::string compartmentKey =
      KeyOf(FireCompartmentComfirmedKey, fireCompartmentID.ExternalID);
  const std::string* penetrations = copy.Find(penetrationKey);
  if (!penetrations) return;
  const std::vector<std::string> p = Split(*penetrations);
  const std::vector<std::string> c = Split(copy.GetString(compartmentKey, "").value_or(""));
  const std::string entity = std::to_string(id.EntityID);
  std::vector<std::string> keptP, keptC;
  // Every pair of the penetration goes, whatever its compartment.
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i].empty() || p[i] == entity) continue;
    keptP.push_back(p[i]);
    keptC.push_back(i < c.size() ? c[i] : std::string());
  }
  // Compartments past the penetration list pair with the penetrations of another reference.
  if (id.ExternalID != fireCompartmentID.ExternalID)
    for (std::size_t i = p.size(); i < c.size(); ++i) keptC.push_back(c[i]);
  copy.SetString(penetrationKey, Join(keptP));
  copy.SetString(compartmentKey, Join(keptC));
  SetSettings(copy);
}

void DocumentSettings::RemoveExternalFirePenetrationComfirmed(
    const std::vector<std::uint32_t>* removeExternalIDs) {
  if (!removeExternalIDs || removeExternalIDs->empty()) return;
  tools::SettingsProvider copy = settings;
  for (std::uint32_t externalID : *removeExternalIDs)
    if (copy.Remove(KeyOf(FirePenetrationComfirmedKey, externalID)))
      copy.Remove(KeyOf(FireCompartmentComfirmedKey, externalID));
  SetSettings(copy);
}

}  // namespace plinth::entities::drawing

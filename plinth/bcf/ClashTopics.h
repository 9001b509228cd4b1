#pragma once

// Clash results of a drawing as BCF topics.
//
// Every live result (both targets set, not on an external database) whose target pair no
// exclusion names becomes one topic of type "Clash" and status "Open", in the order of the
// results' numbers. Its title names the number and both targets, its label says crossing or
// lack of separation, and its description gives the position, both targets with their
// layers and clearances, and the avoidance amounts. One viewpoint: an orthogonal camera
// looking straight down on the crossing point, and both targets as selected components by
// their GUIDs in the 22-character IFC form.
//
// The topic's GUID depends only on the pair of targets: it is derived from the two targets'
// GUIDs (a target without one counts by its external and entity ID), in sorted order. So
// every export of the drawing, and a result that a later check makes again for the same
// pair, carry the same topic GUID, while renumbering the entities changes nothing.

#include <string>
#include <vector>

#include "plinth/bcf/BcfFile.h"
#include "plinth/host/databases/Database.h"

namespace plinth::entities::drawing {
class Interference;
}

namespace plinth::bcf {

inline constexpr const char* kClashTopicType = "Clash";
inline constexpr const char* kClashTopicStatus = "Open";
inline constexpr const char* kCrossingLabel = "Crossing";
inline constexpr const char* kSeparationLabel = "Lack of separation";

// The results that become topics, in number order (then ID order).
std::vector<const entities::drawing::Interference*> ExportedClashes(const databases::Database& db);

// The topic GUID of a result (lower case).
std::string ClashTopicGuid(const databases::Database& db, const entities::drawing::Interference& result);

// The topic of a result; `creationDate` and `author` stand for the result, which records
// neither.
BcfTopic ClashTopic(const databases::Database& db, const entities::drawing::Interference& result,
                    const std::string& creationDate, const std::string& author);

// Whether a topic of a clash topic GUID came back as it was written: no comments, and the
// status still the one the export gives.
bool IsUntouchedClashTopic(const BcfTopic& topic);

}  // namespace plinth::bcf

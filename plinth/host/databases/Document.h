#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plinth/host/entities/MarkerPinPropertyItem.h"
#include "plinth/host/math/DateTime.h"
#include "plinth/host/tools/EntityKeys.h"

namespace plinth::databases {

class Database;
class DbEntity;

// The document a database belongs to.
class Document {
 public:
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
  // The file-name part of FileName ("plan.plinth"), and its folder part ("/work/jobs" for
  // "/work/jobs/plan.plinth", "drawings/site" for "drawings/site/plan.plinth", "" for
  // "plan.plinth"); both "" without a file name. Neither consults the file system.
  std::string FileTitle() const;
  std::string FileFolder() const;
  // When the file at FileName was last written, in local time, read from the file system
  // now; none without a file name or when the file cannot be examined.
  std::optional<math::DateTime> LastFileWriteTime() const;
  // The revision mark the file held when this document last read or wrote it: a save to
  // the file refuses when the file holds another mark (another program saved meanwhile).
  const std::string& FileRevision() const { return fileRevision_; }
  void SetFileRevision(std::string revision) { fileRevision_ = std::move(revision); }
  // Whether the database holds only some of the file's rows (opened for one entity): a
  // save of the whole drawing would lose the others, so only its changed rows may be saved.
  bool HoldsPartOfFile() const { return holdsPart_; }
  void SetHoldsPartOfFile(bool part) { holdsPart_ = part; }

  // The property items of the pins of the review marker `markerID` (the pins whose
  // "Marker" linkage item names it), in the database's order; empty without pins.
  std::vector<entities::MarkerPinPropertyItem> GetMarkerPinPropertyItems(std::uint32_t markerID) const;

  // The entities of one database for a document query: its external ID and its entities.
  struct EntitySet {
    std::uint32_t ExternalID = 0;
    std::vector<DbEntity*> Entities;
  };
  // The sleeves (every entities::ISleeve) of the sets that lie in a beam-penetration area
  // of the same set (the area contains their SleeveCenter), in the sets' order.
  tools::EntityKeys GetSleevesForInterferenceBeamPenetrationArea(const std::vector<EntitySet>& sets) const;

 private:
  friend class Database;
  std::string fileName_;
  bool holdsPart_ = false;
  std::string fileRevision_;
  const Database* database_ = nullptr;  // the database that owns this document
};

}  // namespace plinth::databases

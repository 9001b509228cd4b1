#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plinth/host/entities/MarkerPinPropertyItem.h"

namespace plinth::databases {

class Database;

// The document a database belongs to.
class Document {
 public:
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
  // The revision mark the file held when this document last read or wrote it: a save to
  // the file refuses when the file holds another mark (another program saved meanwhile).
  const std::string& FileRevision() const { return fileRevision_; }
  void SetFileRevision(std::string revision) { fileRevision_ = std::move(revision); }

  // The property items of the pins of the review marker `markerID` (the pins whose
  // "Marker" linkage item names it), in the database's order; empty without pins.
  std::vector<entities::MarkerPinPropertyItem> GetMarkerPinPropertyItems(std::uint32_t markerID) const;

 private:
  friend class Database;
  std::string fileName_;
  std::string fileRevision_;
  const Database* database_ = nullptr;  // the database that owns this document
};

}  // namespace plinth::databases

#pragma once

#include <string>

#include "plinth/host/tools/MarkerCommentList.h"

namespace plinth::entities {

// A review marker kept as a non-drawn entity: its comments and where the marker management
// lists it.
class ISystemMarker {
 public:
  virtual ~ISystemMarker() = default;
  // The marker's own comment list (not a copy).
  virtual const tools::MarkerCommentList& Comments() const = 0;
  // The classification the marker is listed under.
  virtual std::string ClassName() const = 0;
  // The tab within the classification.
  virtual std::string TabName() const = 0;
};

}  // namespace plinth::entities

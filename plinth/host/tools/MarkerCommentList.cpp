/*
 * Finds a comment by linear scan; Add or Clear can invalidate the returned pointer.
 */
#include "plinth/host/tools/MarkerCommentList.h"

namespace plinth::tools {

MarkerComment* MarkerCommentList::FindByGuid(const std::string& guid) {
  for (MarkerComment& c : comments_)
    if (c.Guid == guid) return &c;
  return nullptr;
}

}  // namespace plinth::tools

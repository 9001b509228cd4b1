#pragma once

#include <cstdint>

#include "plinth/host/tools/IdDictionary.h"

namespace plinth::entities {

// An entity that refers to entities inside external references (referenced drawings) and
// keeps those references in step when the references change.
class ILinkExternalEntity {
 public:
  virtual ~ILinkExternalEntity() = default;
  // Whether the entity refers to entities of any external reference.
  virtual bool IsLinkingExternalEntity() const = 0;
  // Whether it refers to entities of the external reference `externalID`.
  virtual bool IsLinkingExternalEntity(std::uint32_t externalID) const = 0;
  // Drops references that no longer resolve; false when there was nothing to do.
  virtual bool UpdateMeInLinkExternal() = 0;
  // Rewrites references into `externalID` after its entities were renumbered old to new;
  // false when there was nothing to do.
  virtual bool ReplaceExternalEntityIDs(std::uint32_t externalID,
                                        const tools::UInt32Dictionary& replaceIDs) = 0;
};

}  // namespace plinth::entities

#pragma once

#include <memory>
#include <string>

#include "plinth/frame/TypeKeys.h"
#include "plinth/host/entities/SystemEntity.h"

namespace plinth::entities::drawing {

// Follows every sleeve of the database (one linkage item each): when a sleeve changes, the
// clash results whose position it contains are recomputed; when the last sleeve is deleted
// the hub deletes itself.
class InterferenceSleeve : public entities::SystemEntity {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::InterferenceSleeve;

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  bool CheckParameters(std::vector<std::string>* errs) override;
  std::vector<std::string> GetPropertyIDs(const databases::GetPropertyIDsArg& arg) override;
  PropertyState GetPropertyState(const std::string& propertyID) override;
  bool NotifyLinkage(const std::string& linkageName, databases::DbEntity* sender,
                     const std::string& parameter1, const std::string& parameter2) override;
  bool NotifyDeletedLinkage(const std::string& linkageName, databases::DbEntity* sender,
                            const std::string& parameter1, const std::string& parameter2) override;
  void ReplacedEntityID(const databases::ReplacedInformation& info) override;
};

// The same for the beam-penetration areas of the database.
class InterferenceBeamPenetrationArea : public entities::SystemEntity {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::InterferenceBeamPenetrationArea;

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  bool CheckParameters(std::vector<std::string>* errs) override;
  bool NotifyLinkage(const std::string& linkageName, databases::DbEntity* sender,
                     const std::string& parameter1, const std::string& parameter2) override;
  bool NotifyDeletedLinkage(const std::string& linkageName, databases::DbEntity* sender,
                            const std::string& parameter1, const std::string& parameter2) override;
  void ReplacedEntityID(const databases::ReplacedInformation& info) override;
};

}  // namespace plinth::entities::drawing

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plinth/frame/Parameters.h"
#include "plinth/frame/TypeKeys.h"
#include "plinth/host/entities/SystemEntity.h"

namespace plinth::entities::drawing {

// Follows every sleeve of the database (one linkage item each): when a sleeve changes, the
// clash results whose position it contains are recomputed; when the last sleeve is deleted
// the hub deletes itself.
//
// Like a drawn entity it offers its pen (colour, width, pattern indexes) as editable
// properties "Design.PenColor", "Design.PenWidth", "Design.PenPattern". The pen is kept as
// it is given (undoable) and stored under "PenColor", "PenWidth", "PenPattern" (Int16) only
// when it is not 0, so a hub whose pen nobody set stores no keys of its own.
class InterferenceSleeve : public WithParameters<entities::SystemEntity, InterferenceSleeve> {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::InterferenceSleeve;

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  bool CheckParameters(std::vector<std::string>* errs) override;
  static const ParameterTable<InterferenceSleeve>& Parameters();

  std::int16_t PenColor() const { return penColor; }
  void SetPenColor(std::int16_t value);
  std::int16_t PenWidth() const { return penWidth; }
  void SetPenWidth(std::int16_t value);
  std::int16_t PenPattern() const { return penPattern; }
  void SetPenPattern(std::int16_t value);
  bool NotifyLinkage(const std::string& linkageName, databases::DbEntity* sender,
                     const std::string& parameter1, const std::string& parameter2) override;
  bool NotifyDeletedLinkage(const std::string& linkageName, databases::DbEntity* sender,
                            const std::string& parameter1, const std::string& parameter2) override;
  void ReplacedEntityID(const databases::ReplacedInformation& info) override;

 private:
  std::int16_t penColor = 0;
  std::int16_t penWidth = 0;
  std::int16_t penPattern = 0;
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

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plinth/frame/TypeKeys.h"
#include "plinth/host/entities/Entity.h"
#include "plinth/host/entities/SystemEntity.h"

namespace plinth::entities::drawing {

// A pair of clash targets that the user excluded from the results, with the settings of the
// check under which it was excluded. Listed in the panel's exclusion list; keeps its target
// IDs current on renumbering and deletes itself when a target is deleted.
class InterferenceExclude : public entities::SystemEntity {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::InterferenceExclude;

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  void ReplacedEntityID(const databases::ReplacedInformation& info) override;
  bool NotifyLinkage(const std::string& linkageName, databases::DbEntity* sender,
                     const std::string& parameter1, const std::string& parameter2) override;
  // Deletes the record when a target is deleted; answers true for that handled notice.
  bool NotifyDeletedLinkage(const std::string& linkageName, databases::DbEntity* sender,
                            const std::string& parameter1, const std::string& parameter2) override;
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RemoveToDatabaseEvent(databases::DatabaseEventArg e) override;
  // Lists the restored state again, or takes the row off when a target is not found.
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override;

  std::int32_t InterferenceNo() const { return interferenceNo; }
  void SetInterferenceNo(std::int32_t value);
  std::uint32_t Target1ExternalID() const { return target1ExternalID; }
  void SetTarget1ExternalID(std::uint32_t value);
  std::uint32_t Target1EntityID() const { return target1EntityID; }
  void SetTarget1EntityID(std::uint32_t value);
  std::uint32_t Target2ExternalID() const { return target2ExternalID; }
  void SetTarget2ExternalID(std::uint32_t value);
  std::uint32_t Target2EntityID() const { return target2EntityID; }
  void SetTarget2EntityID(std::uint32_t value);
  bool IsAllModelTarget() const { return isAllModelTarget; }
  void SetIsAllModelTarget(bool value);
  bool IsLackOfSeparation() const { return isLackOfSeparation; }
  void SetIsLackOfSeparation(bool value);
  double Clearance1() const { return clearance1; }
  void SetClearance1(double value);
  double Clearance2() const { return clearance2; }
  void SetClearance2(double value);
  bool Insulation() const { return insulation; }
  void SetInsulation(bool value);
  bool ResistCover() const { return resistCover; }
  void SetResistCover(bool value);
  bool BeamPenetrationArea() const { return beamPenetrationArea; }
  void SetBeamPenetrationArea(bool value);
  // Resets the number without an undo snapshot (the change still reaches the file).
  void ClearInterferenceNoNotBackup();

  // The database's entity of that key as an Entity; nullptr when absent.
  entities::Entity* FindEntity(std::uint32_t externalID, std::uint32_t entityID) const;
  entities::Entity* TargetEntity1() const { return FindEntity(target1ExternalID, target1EntityID); }
  entities::Entity* TargetEntity2() const { return FindEntity(target2ExternalID, target2EntityID); }

  // Reports the exclusion to the panel when the panel and both targets exist; else true.
  bool SetList(bool update);

 private:
  std::string GetLayerName(std::uint32_t externalID, std::uint32_t layerID) const;

  std::int32_t interferenceNo = 0;
  std::uint32_t target1ExternalID = 0;
  std::uint32_t target1EntityID = 0;
  std::uint32_t target2ExternalID = 0;
  std::uint32_t target2EntityID = 0;
  bool isAllModelTarget = false;
  bool isLackOfSeparation = false;
  double clearance1 = 0.0;
  double clearance2 = 0.0;
  bool insulation = false;
  bool resistCover = false;
  bool beamPenetrationArea = false;
};

}  // namespace plinth::entities::drawing

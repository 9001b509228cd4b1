#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plinth/frame/TypeKeys.h"
#include "plinth/host/entities/SystemEntity.h"
#include "plinth/host/tools/MarkerManagementInfos.h"

namespace plinth::entities::drawing {

class Marker;

// Keeps how the review markers are organised (classifications, tabs, markers in panel order)
// with the drawing and publishes it to the database, from which the marker panel numbers
// the markers. Renumbering entities or patterns never changes the stored organisation.
class MarkerManagement : public entities::SystemEntity {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::MarkerManagement;

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  // Both do nothing: the organisation names markers by their keys as the panel knows them.
  void ReplacedPatternNo(const tools::Int16Dictionary& oldToNew) override;
  void ReplacedEntityID(const databases::ReplacedInformation& info) override;
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RemoveToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override;

  // A copy of the organisation.
  tools::MarkerManagementInfos Infos() const { return infos.Clone(); }
  // Takes a copy, publishes it and marks the markers dirty; nothing for an equal record.
  void SetInfos(const tools::MarkerManagementInfos& value);

  // The markers of the database in the order the panel lists them; a marker listed twice
  // comes twice, unlisted markers and listed keys without a marker are left out.
  std::vector<Marker*> GetAllMarkerEntitiesOrderByPanel() const;

 private:
  void Publish();

  tools::MarkerManagementInfos infos;
};

}  // namespace plinth::entities::drawing

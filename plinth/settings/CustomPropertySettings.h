#pragma once

#include <memory>
#include <string>

#include "plinth/frame/TypeKeys.h"
#include "plinth/host/entities/SystemEntity.h"
#include "plinth/host/tools/CustomPropertySettings.h"

namespace plinth::entities::drawing {

// Keeps the definitions of the user-defined properties of a drawing: the custom properties
// of entities, the document information properties and the drawing information properties.
// It publishes each set to the database, where the other entities read them.
class CustomPropertySettings : public entities::SystemEntity {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::CustomPropertySettings;

  std::string EntityType() const override { return std::string(TypeKey); }
  // The entity tree shows the custom properties, so it is rebuilt after a change.
  bool IsNeedForEntityTreeRecreate() const override { return true; }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RemoveToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override;

  // A copy of the custom property definitions, with the target paths of the entity classes
  // as the application knows them now.
  tools::CustomPropertySettings GetCustomPropertySettings() const;
  tools::CustomPropertySettings GetDocumentInfoPropertySettings() const {
    return documentInfoPropertySettings.Clone();
  }
  tools::CustomPropertySettings GetDrawingInfoPropertySettings() const {
    return drawingInfoPropertySettings.Clone();
  }
  // Each takes a snapshot (also for an equal set), stores a copy and publishes it.
  void SetCustomPropertySettings(const tools::CustomPropertySettings& setting);
  void SetDocumentInfoPropertySettings(const tools::CustomPropertySettings& setting);
  void SetDrawingInfoPropertySettings(const tools::CustomPropertySettings& setting);

 private:
  void PublishCustomPropertySettings();
  void PublishDocumentInfoPropertySettings();
  void PublishDrawingInfoPropertySettings();

  tools::CustomPropertySettings customPropertySettings;
  tools::CustomPropertySettings documentInfoPropertySettings;
  tools::CustomPropertySettings drawingInfoPropertySettings;
};

}  // namespace plinth::entities::drawing

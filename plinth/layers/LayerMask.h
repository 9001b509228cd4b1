#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plinth/frame/TypeKeys.h"
#include "plinth/host/drawing/Mask.h"
#include "plinth/host/drawing/Opacities.h"
#include "plinth/host/entities/SystemEntity.h"

namespace plinth::entities::drawing {

// The drawing-wide layer display state: the masks and opacities of the own layers and of
// the external references' layers, and the external group mask. The database holds the
// live records, which the host may also change directly; this entity is their persistent,
// undoable copy. It pushes its records into the database on add, on restore and on every
// change through it, and pulls the database's records back before each change and write.
class LayerMask : public entities::SystemEntity {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::LayerMask;

  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  // Pulls the database's records first, so that what the host changed is written.
  void Write(tools::DictionaryWriter& writer) override;
  // The host may change the database's records directly, which Write pulls.
  bool WritesHostState() const override { return true; }
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override;
  // Asks for the redraws that the differences to the database's records need, then pushes.
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override;

  // The getters answer a copy of the database's record while in a database, else a copy of
  // the own record (an empty one when absent). The setters pull first, do nothing for an
  // equal value, else take a snapshot, store a copy, push it and ask for the redraws.
  plinth::drawing::Mask Mask() const;
  void SetMask(const plinth::drawing::Mask& value);
  plinth::drawing::ExternalMask ExternalMask() const;
  void SetExternalMask(const plinth::drawing::ExternalMask& value);
  // Changes of the external group mask need no redraw.
  plinth::drawing::Mask ExternalGroupMask() const;
  void SetExternalGroupMask(const plinth::drawing::Mask& value);
  plinth::drawing::Opacities Opacities() const;
  void SetOpacities(const plinth::drawing::Opacities& value);
  plinth::drawing::ExternalOpacities ExternalOpacities() const;
  void SetExternalOpacities(const plinth::drawing::ExternalOpacities& value);

  // Takes a snapshot and pulls the database's records: the host calls it after changing
  // those records directly, so that undo returns to the state before its change.
  void UpdateFromDatabase();

 protected:
  // Copies the database's five records into the own ones (creating them); nothing
  // outside a database.
  void UpdateMasks();

 private:
  void PushToDatabase();
  // Steps of a setter after the pull; answers whether the value changed.
  template <class R>
  bool Assign(std::optional<R>& own, const R& value, R* databaseRecord);

  std::optional<plinth::drawing::Mask> layerMask;
  std::optional<plinth::drawing::ExternalMask> externalLayerMask;
  std::optional<plinth::drawing::Mask> externalGroupMask;
  std::optional<plinth::drawing::Opacities> layerOpacities;
  std::optional<plinth::drawing::ExternalOpacities> externalLayerOpacities;
};

}  // namespace plinth::entities::drawing

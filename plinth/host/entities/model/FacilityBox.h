#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plinth/host/entities/CommonEntity.h"
#include "plinth/host/math/Box.h"

namespace plinth::entities {

// A plain piece of equipment of the model: a named box on a layer. Enough for viewports
// to fit to, hide, clip and find real content.
// Keys: "Name" (String), "LayerID" (ID), "Min" and "Max" (Point, the box's corners).
// Parameters "Name", "LayerID", "Min", "Max" and "Move" (a vector that moves the box; it
// reads as the zero vector); every change is undoable. The corners lie within
// MaxModelExtent of the origin (10^7 m): the setters refuse others, not finite ones too;
// a stored row is read as it is and CheckParameters reports corners out of range.
class FacilityBox : public CommonEntity {
 public:
  static constexpr std::string_view TypeKey = "Facility.Box.Box";

  FacilityBox() = default;
  FacilityBox(std::string name, const math::Box& box) : name_(std::move(name)), box_(box) {}

  std::string EntityType() const override { return std::string(TypeKey); }
  // Model entities carry a GUID, by which other tools name them (IFC, BCF).
  bool EnableGUID() const override { return true; }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  bool GetParameter(const std::string& name, std::optional<std::string>& value) override;
  bool SetParameter(const std::string& name, const std::string& value) override;
  std::vector<ParameterInfo> ListParameters() override;
  bool CheckParameters(std::vector<std::string>* errs) override;

  math::Box GetBoundingBox() override { return box_; }
  // The box's twelve edges in the entity's pen (a 0 pen value: the layer's), picked by
  // its extent on the surface.
  std::optional<plinth::drawing::DrawEntity> CreateDrawEntity(
      const plinth::drawing::IDrawingSurface& surface) override;
  std::string Appellation() const override { return name_; }

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  const math::Box& Extent() const { return box_; }
  // False, nothing changed, for a box with a corner out of range (an empty box is taken).
  bool SetExtent(const math::Box& box);
  // Moves the box by `vector`; false, nothing moved, when a corner would leave the range.
  bool Move(const math::Point& vector);

 private:
  std::string name_;
  math::Box box_;
};

}  // namespace plinth::entities

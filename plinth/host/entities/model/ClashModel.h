#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "plinth/host/entities/CommonEntity.h"
#include "plinth/host/entities/ISleeve.h"

namespace plinth::entities {

// A straight model run from BasePoint to EndPoint with a section (Width across, Height
// vertical; a round run uses Width as its diameter), the thickness of its thermal insulation
// and of its fire-resistant covering, and the clearance it demands around itself.
// Keys: "BasePoint", "EndPoint" (Point), "Width", "Height", "Insulation", "ResistCover",
// "Clearance" (Double), "LayerID" (ID). Parameters of the same names, and "Move" (a vector
// that moves both ends; it reads as the zero vector); every change is undoable.
// Sizes lie from 0 to MaxModelExtent and coordinates within MaxModelExtent of the origin
// (10^7 m): the setters refuse anything else, not finite values either, and change nothing
// then. A stored row is read as it is; CheckParameters reports what lies out of range and
// the clash check skips such a run.
// A run taken from a model file also keeps, each written only when set: "Up" (Point, the
// section's height direction; (0, 0, 1) when absent), "Name", "SourceClass" (the element's
// class in its file, e.g. IfcPipeSegment), "SourceModel" (the GUID of the project it came
// from) and "Connected" (the GUIDs of the elements joined to it, ';'-separated, never
// clashed with it), "NominalDiameter" (mm, as text) and "FireRating" (as the file gives it).
// Parameters "Name", "SourceClass" (read only), "NominalDiameter" and "FireRating" too.
class StraightRun : public CommonEntity {
 public:
  // Model runs carry a GUID, by which other tools name them (IFC, BCF).
  bool EnableGUID() const override { return true; }
  const math::Point& EndPoint() const { return endPoint_; }
  double Width() const { return width_; }
  double Height() const { return height_; }
  double Insulation() const { return insulation_; }
  double ResistCover() const { return resistCover_; }
  double Clearance() const { return clearance_; }
  const math::Point& Up() const { return up_; }
  const std::string& Name() const { return name_; }
  const std::string& SourceClass() const { return sourceClass_; }
  const std::string& SourceModel() const { return sourceModel_; }
  const std::string& NominalDiameter() const { return nominalDiameter_; }
  const std::string& FireRating() const { return fireRating_; }
  // Sorted, without repeats.
  const std::vector<std::string>& Connected() const { return connected_; }
  // A direction of length greater than 0 (made unit length); others are ignored.
  void SetUp(const math::Point& value);
  void SetName(const std::string& value);
  void SetSourceClass(const std::string& value);
  void SetSourceModel(const std::string& value);
  void SetNominalDiameter(const std::string& value);
  void SetFireRating(const std::string& value);
  void SetConnected(std::vector<std::string> guids);
  std::string Appellation() const override { return name_; }
  // Each answers whether it took the value (an equal value counts as taken).
  bool ChangeBasePoint(const math::Point& value);
  bool SetEndPoint(const math::Point& value);
  bool SetWidth(double value);
  bool SetHeight(double value);
  bool SetInsulation(double value);
  bool SetResistCover(double value);
  bool SetClearance(double value);
  // Moves both ends by `vector` (one snapshot); false, nothing moved, when an end would
  // leave the range.
  bool Move(const math::Point& vector);
  // Stores the base point without a snapshot; a point out of range is not stored.
  void SetBasePoint(const math::Point& value) override;
  // Whether the section is round.
  virtual bool IsRound() const { return false; }
  // Building members (beams, walls) never clash with one another and demand no clearance.
  virtual bool IsBuildingMember() const { return false; }

  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  bool GetParameter(const std::string& name, std::optional<std::string>& value) override;
  bool SetParameter(const std::string& name, const std::string& value) override;
  // "BasePoint", "EndPoint", the five sizes, "LayerID" and "Move", all settable.
  std::vector<ParameterInfo> ListParameters() override;
  // False, with a message per value, when a stored size or point lies out of range.
  bool CheckParameters(std::vector<std::string>* errs) override;
  std::vector<std::string> GetPropertyIDs(const databases::GetPropertyIDsArg& arg) override;
  PropertyState GetPropertyState(const std::string& propertyID) override;

  // The run's clash shape; nullptr without a size. A run whose values lie out of range
  // gives a shape that is not usable (InterferenceItem::IsUsable), which the clash check
  // skips and names.
  std::unique_ptr<InterferenceItem> GetInterferenceItem(const std::vector<double>& clearances,
                                                        bool insulation,
                                                        bool resistCover) const override;
  double InterferenceClearance() const override { return clearance_; }
  bool IsSkipInterferenceWith(const Entity& other) const override;
  bool IsSkipInterferenceClearanceWith(const Entity& other) const override;
  std::vector<math::Point> GetBasePointForOverlapEntity() const override;
  bool IsNearShapeForOverlapEntity(const Entity& other) const override;

  // The extent of the run's section swept from end to end (coverings left out).
  math::Box GetBoundingBox() override;
  // The run as the edges of its box in the entity's pen, picked by its extent.
  std::optional<plinth::drawing::DrawEntity> CreateDrawEntity(
      const plinth::drawing::IDrawingSurface& surface) override;
  // The box the run fills: lower face through the axis, Width along it.
  primitives::Cube DrawCube() const;

 protected:
  // The run's own solid, without coverings.
  ClashSolid Solid() const;
  // Whether the solid holds the point (every point; false for none), within the clash
  // check's containment tolerance.
  bool SolidContains(const math::Point& point) const;
  bool SolidContains(const math::PointArray& points) const;
  // The middle of the axis.
  math::Point AxisMiddle() const;

 private:
  bool ChangeSize(double& field, double value);
  template <class V>
  void Change(V& field, const V& value);

  math::Point endPoint_;
  double width_ = 0.0;
  double height_ = 0.0;
  double insulation_ = 0.0;
  double resistCover_ = 0.0;
  double clearance_ = 0.0;
  math::Point up_{0.0, 0.0, 1.0};
  std::string name_;
  std::string sourceClass_;
  std::string sourceModel_;
  std::string nominalDiameter_;
  std::string fireRating_;
  std::vector<std::string> connected_;
};

// A pipe: a round run.
class Pipe : public StraightRun {
 public:
  static constexpr std::string_view TypeKey = "Piping.Pipe.Pipe";
  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  bool IsRound() const override { return true; }
  std::string GetInterferenceName() const override;
  InterferenceFilterCategories InterferenceFilterCategory() const override {
    return InterferenceFilterCategories::Pipe;
  }
};

// A rectangular duct.
class Duct : public StraightRun {
 public:
  static constexpr std::string_view TypeKey = "Duct.Duct.Duct";
  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  std::string GetInterferenceName() const override;
  InterferenceFilterCategories InterferenceFilterCategory() const override {
    return InterferenceFilterCategories::Duct;
  }
};

// A beam along its centre line.
class Beam : public StraightRun {
 public:
  static constexpr std::string_view TypeKey = "Architecture.Beam.Beam";
  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  bool IsBuildingMember() const override { return true; }
  std::string GetInterferenceName() const override;
  InterferenceFilterCategories InterferenceFilterCategory() const override {
    return InterferenceFilterCategories::Building;
  }
};

// A wall along its centre line (Width: thickness, Height: height).
class Wall : public StraightRun {
 public:
  static constexpr std::string_view TypeKey = "Architecture.Wall.Wall";
  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  bool IsBuildingMember() const override { return true; }
  std::string GetInterferenceName() const override;
  InterferenceFilterCategories InterferenceFilterCategory() const override {
    return InterferenceFilterCategories::Building;
  }
};

// A piece of equipment: a box along its base line.
class Equipment : public StraightRun {
 public:
  static constexpr std::string_view TypeKey = "Facility.Equipment.Equipment";
  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  std::string GetInterferenceName() const override;
  InterferenceFilterCategories InterferenceFilterCategory() const override {
    return InterferenceFilterCategories::Facility;
  }
};

// A round sleeve through a wall or beam, from BasePoint to EndPoint with diameter Width. It
// is no clash target itself.
class Sleeve : public StraightRun, public ISleeve {
 public:
  static constexpr std::string_view TypeKey = "Architecture.Sleeve.Sleeve";
  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  bool IsRound() const override { return true; }
  std::unique_ptr<InterferenceItem> GetInterferenceItem(const std::vector<double>&, bool,
                                                        bool) const override {
    return nullptr;
  }
  bool SleeveContains(const math::Point& point) const override;
  bool SleeveContains(const math::PointArray& points) const override;
  // The middle of its axis.
  math::Point SleeveCenter() const override;
};

// A rectangular opening through a wall, slab or beam, from BasePoint to EndPoint through the
// member with its section (Width, Height along Up). A run that passes through it is held like
// a run in a sleeve. No clash target itself.
class Opening : public StraightRun, public ISleeve {
 public:
  static constexpr std::string_view TypeKey = "Architecture.Opening.Opening";
  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  std::unique_ptr<InterferenceItem> GetInterferenceItem(const std::vector<double>&, bool,
                                                        bool) const override {
    return nullptr;
  }
  bool SleeveContains(const math::Point& point) const override;
  bool SleeveContains(const math::PointArray& points) const override;
  // The middle of its axis.
  math::Point SleeveCenter() const override;
};

// A box-shaped zone of a beam in which openings are allowed. No clash target itself.
class BeamPenetrationArea : public StraightRun, public IBeamPenetrationArea {
 public:
  static constexpr std::string_view TypeKey = "Architecture.BeamPenetrationArea.BeamPenetrationArea";
  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  std::unique_ptr<InterferenceItem> GetInterferenceItem(const std::vector<double>&, bool,
                                                        bool) const override {
    return nullptr;
  }
  bool IsContainInterference(const math::Point& point) const override;
};

// A new empty model entity of the clash classes above for its type key, or nullptr.
std::unique_ptr<databases::DbEntity> CreateClashModelEntity(std::string_view typeKey);

}  // namespace plinth::entities

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plinth/frame/Parameters.h"
#include "plinth/frame/TypeKeys.h"
#include "plinth/host/entities/CommonEntity.h"
#include "plinth/host/entities/IDeleteRange.h"
#include "plinth/host/entities/ILinkExternalEntity.h"
#include "plinth/host/entities/ISleeve.h"
#include "plinth/host/math/Point.h"

namespace plinth::drawing {
class InterferencePanel;
}

namespace plinth::entities::drawing {

// The circle around the longest cross segment of a result.
struct InterferenceRange {
  math::Point Center;
  double Radius = 0.0;
  math::Point Vector{1.0, 0.0, 0.0};
  math::Point Normal{0.0, 0.0, 1.0};
};

// One result of the clash check between two target entities (in the own or an external
// database): the clearances demanded, whether it is a crossing or a lack of separation,
// where it is, its cross lines, its avoidance amounts and number. It lists itself in the
// interference panel, recomputes itself when a target changes and deletes itself when a
// target vanishes or stops clashing.
class Interference : public CommonEntity,
                     public entities::IDeleteRange,
                     public entities::ILinkExternalEntity {
 public:
  static constexpr std::string_view TypeKey = TypeKeys::Interference;
  // While true, every result ignores linkage notifications.
  static inline bool NotifyLinkageThrow = false;

  Interference();

  // --- entity protocol -----------------------------------------------------------------------
  std::string EntityType() const override { return std::string(TypeKey); }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  bool GetParameter(const std::string& name, std::optional<std::string>& value) override;
  bool SetParameter(const std::string& name, const std::string& value) override;
  std::vector<std::string> GetPropertyIDs(const databases::GetPropertyIDsArg& arg) override;
  std::vector<ParameterInfo> ListParameters() override;
  PropertyState GetPropertyState(const std::string& propertyID) override;
  void ReplacedEntityID(const databases::ReplacedInformation& info) override;
  bool NotifyLinkage(const std::string& linkageName, databases::DbEntity* sender,
                     const std::string& parameter1, const std::string& parameter2) override;
  bool NotifyDeletedLinkage(const std::string& linkageName, databases::DbEntity* sender,
                            const std::string& parameter1, const std::string& parameter2) override;
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RemoveToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override;
  static const ParameterTable<Interference>& Parameters();

  // --- representations -----------------------------------------------------------------------
  bool NotSearch() const override;
  bool NotSearchForShadingOfViewportBar() const override { return true; }
  std::int32_t SortNoForExport2D() const override { return 7; }
  // The avoidance amounts and, with the extended option, clearances and options.
  std::string ToolTipMessage() const override;
  // The registered class name with the number: "<name> ( No.<n> )"; "" when unregistered.
  std::string Appellation() const override;
  bool IsDraw(const plinth::drawing::IDrawingSurface& surface) const override;
  math::RectangleF GetDrawRange(const plinth::drawing::IDrawingSurface& surface) override;
  // The numbered mark at the cross point (and diagnostic lines and boxes when switched on).
  std::optional<plinth::drawing::DrawEntity> CreateDrawEntity(
      const plinth::drawing::IDrawingSurface& surface) override;
  // An arrow head pointing at the cross point with the number above it.
  std::optional<primitives::ExportPrimitives> GetExportPrimitives(
      const plinth::drawing::IDrawingSurface& surface) override;
  bool IsShading(const plinth::drawing::IDrawingSurface& viewport) const override;
  // A pin of billboards standing on the cross point: a white disc in a ring of the shading
  // colour, the point down to the anchor, and the number.
  std::optional<shading::ShadingEntity> CreateShadingEntity(const shading::ShadingDocument& document) override;
  // A unit box around the cross point.
  math::Box GetBoundingBox() override;

  // Names of the application's diagnostic switches.
  static constexpr std::string_view DebugCrossLines = "干渉検査の交線チェック";
  static constexpr std::string_view DebugSeparation = "干渉検査の離隔チェック";

  // --- range deletion and external references -----------------------------------------------
  void DeleteRange(entities::DeleteRangeArg& arg) override;
  bool IsLinkingExternalEntity() const override;
  bool IsLinkingExternalEntity(std::uint32_t externalID) const override;
  bool UpdateMeInLinkExternal() override { return false; }
  bool ReplaceExternalEntityIDs(std::uint32_t externalID,
                                const tools::UInt32Dictionary& replaceIDs) override;

  // --- properties ----------------------------------------------------------------------------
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
  math::Point CrossPoint() const { return CommonEntity::BasePoint(); }
  void SetCrossPoint(const math::Point& value);
  // The cross lines: point pairs per array; nullopt when there are none.
  const std::optional<std::vector<math::PointArray>>& Polylines() const { return polylines; }
  void SetPolylines(std::optional<std::vector<math::PointArray>> value);
  bool AmountEnable() const { return amountEnable; }
  void SetAmountEnable(bool value);
  std::int32_t AmountPlus() const { return amountPlus; }
  void SetAmountPlus(std::int32_t value);
  std::int32_t AmountMinus() const { return amountMinus; }
  void SetAmountMinus(std::int32_t value);
  // Transient: hides the marks; no snapshot, never stored or copied.
  bool PinHide() const { return pinHide; }
  void SetPinHide(bool value) { pinHide = value; }

  void SetPenColor(std::int16_t value) override;
  void SetPenWidth(std::int16_t value) override;
  void SetPenPattern(std::int16_t value) override;
  void SetCGColor(std::uint32_t value) override;
  math::Point BasePoint() const override { return CrossPoint(); }
  void SetBasePoint(const math::Point& value) override { SetCrossPoint(value); }

  // The targets, looked up on every call; nullptr when absent or not an Entity.
  entities::Entity* TargetEntity1() const;
  entities::Entity* TargetEntity2() const;
  std::string Target1Name() const;
  std::string Target2Name() const;
  std::string Target1Layer() const;
  std::string Target2Layer() const;
  std::string Target1LayerDivision() const;
  std::string Target2LayerDivision() const;
  // Position texts of the cross point along the building grid and the floors.
  std::string XPoint() const;
  std::string YPoint() const;
  std::string ZPoint() const;

  // --- panel and recomputation ---------------------------------------------------------------
  // Reports the record to the interference panel; the panel's answer (true without panel).
  bool SetList(bool update);
  // Recomputes the result from its targets (with the given sleeves, or those of the
  // drawing); a result that no longer clashes, or that the panel rejects, is taken off the
  // panel and deleted (false).
  bool ReCreate(bool update);
  bool ReCreate(bool update, const std::vector<const entities::ISleeve*>* sleeves);
  // Polylines from the point pairs of `points` (an odd last point is dropped); none: null.
  void SetCrossLines(const std::vector<math::Point>* points);
  // The circle around the longest cross segment; radius 0 at the origin without segments.
  InterferenceRange GetRange() const;
  // Computes the avoidance amounts (on request of the host).
  void SetAmountProc();
  // The drop of target 1 that clears target 2, without storing it; 0 when it cannot be
  // computed.
  std::int32_t GetAvoidingInterferenceAmountMinus();

  // --- clash helpers (also used by the tests) -----------------------------------------------
  // Height of a set of meshes: greatest minus smallest Z (single precision); 0 for none.
  static float GetHeight(const std::vector<entities::InterferenceItem::Mesh>& meshes);
  // How far item 1 must move along Z within (min, max) to stop crossing item 2, by
  // bisection to within 1 model unit: the end of the interval on the clear side.
  static float GetAmount(const entities::InterferenceItem& item1,
                         const entities::InterferenceItem& item2, float min, float max);

 private:
  plinth::drawing::InterferencePanel* Panel() const;
  bool ReCreateProc(const std::vector<const entities::ISleeve*>* sleeves);
  std::vector<const entities::ISleeve*> GatherSleeves() const;
  std::string GetLayerName(std::uint32_t externalID, std::uint32_t layerID) const;
  std::string GetLayerDivision(std::uint32_t externalID, std::uint32_t layerID) const;
  bool IsLive() const;
  primitives::PenStyle Pen() const;
  void RemoveFromPanel();
  // Both clash shapes (with or without clearances); false when a target or shape is missing.
  bool GetItems(bool withClearance, std::unique_ptr<entities::InterferenceItem>& item1,
                std::unique_ptr<entities::InterferenceItem>& item2) const;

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
  std::optional<std::vector<math::PointArray>> polylines;
  bool amountEnable = false;
  std::int32_t amountPlus = 0;
  std::int32_t amountMinus = 0;
  bool pinHide = false;  // transient
};

}  // namespace plinth::entities::drawing

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plinth/frame/Parameters.h"
#include "plinth/frame/TextForm.h"
#include "plinth/frame/TypeKeys.h"
#include "plinth/host/drawing/Layer.h"
#include "plinth/host/entities/SystemEntity.h"
#include "plinth/host/tools/LayerGroupNames.h"
#include "plinth/host/tools/LayerInfo.h"
#include "plinth/host/tools/SharedText.h"

namespace plinth::entities::drawing {

template <>
struct EnumNames<plinth::drawing::Layer::LayerCategory> {
  static constexpr const auto& Table = plinth::drawing::LayerCategoryNames;
};

// One layer of the drawing: its name, pen, 3-D colour, single-pen settings, category, its
// links to a purpose and a parts subset, group names and search flags. It keeps the
// database's layer record of the same ID equal to itself and asks for the redraws a change
// needs. Every setter takes an undo snapshot on a change; the *_NoBackup setters only store
// (and mark the layer changed for the next save when it is in a database).
class Layer : public WithParameters<entities::SystemEntity, Layer> {
 public:
  using LayerCategory = plinth::drawing::Layer::LayerCategory;

  static constexpr std::string_view TypeKey = TypeKeys::Layer;
  // What a group name reads as when none is set; assigning it stores the empty text.
  static constexpr std::string_view UnsetGroup = "Unset group";
  // The group key of GroupName() without key.
  static constexpr std::string_view DefaultGroupKey = "グループ";
  // Division names: the general one and the one of architecture layers.
  static constexpr std::string_view GeneralDivision = "汎用";
  static constexpr std::string_view ArchitectureDivision = "建築";

  std::string EntityType() const override { return std::string(TypeKey); }
  bool IsNeedForEntityTreeRecreate() const override { return true; }
  std::unique_ptr<databases::DbEntity> Clone() const override;
  // Every field but the division; no snapshot, no layer record.
  void Copy(const databases::DbEntity& source) override;
  void Read(tools::DictionaryReader& reader) override;
  void Write(tools::DictionaryWriter& writer) override;
  // Renumbers the two pattern numbers; an unknown number that the pattern table does not
  // hold becomes 1.
  void ReplacedPatternNo(const tools::Int16Dictionary& patternNoDictionary) override;
  // Renumbers the purpose and parts-subset IDs; an ID the renumbering does not cover
  // becomes 0.
  void ReplacedEntityID(const databases::ReplacedInformation& info) override;
  // The linkage items, then the purpose and the parts subset.
  std::vector<Reference> References() const override;
  void AddToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RemoveToDatabaseEvent(databases::DatabaseEventArg e) override;
  void RestoreToDatabaseEvent(databases::DatabaseEventArg e) override;
  // The layer record's single-pen switch follows the purpose.
  void RefreshDerivedRecords() override;

  static const ParameterTable<Layer>& Parameters();

  std::string Name() const { return name.str(); }
  void SetName(const std::string& value);
  void SetName_NoBackup(const std::string& value) { name = value; MarkChanged(); }
  // The previous name; empty when none was kept.
  std::string OldName() const { return oldName ? oldName->str() : std::string(); }
  void SetOldName(const std::string& value);
  std::optional<std::string> OldName_NoBackup() const;
  void SetOldName_NoBackup(const std::string& value) { oldName = tools::SharedText(value); MarkChanged(); }

  std::int16_t PenColor() const { return penColor; }
  void SetPenColor(std::int16_t value);
  std::int16_t PenWidth() const { return penWidth; }
  void SetPenWidth(std::int16_t value);
  std::int16_t PenPattern() const { return penPattern; }
  void SetPenPattern(std::int16_t value);
  std::uint32_t CGColor() const { return cgColor; }
  void SetCGColor(std::uint32_t value);

  std::uint32_t PurposeID() const { return purposeID; }
  void SetPurposeID(std::uint32_t value);
  void SetPurposeID_NoBackup(std::uint32_t value) { purposeID = value; MarkChanged(); }
  std::uint32_t PartsSubSetID() const { return partsSubSetID; }
  void SetPartsSubSetID(std::uint32_t value);
  void SetPartsSubSetID_NoBackup(std::uint32_t value) { partsSubSetID = value; MarkChanged(); }

  // The single-pen values are in force only for purpose-bound layers: 0 for the others,
  // which still keep (and store) their numbers.
  std::int16_t SinglePenWidth() const;
  void SetSinglePenWidth(std::int16_t value);
  void SetSinglePenWidth_NoBackup(std::int16_t value) { singlePenWidth = value; MarkChanged(); }
  std::int16_t SinglePenPattern() const;
  void SetSinglePenPattern(std::int16_t value);
  void SetSinglePenPattern_NoBackup(std::int16_t value) { singlePenPattern = value; MarkChanged(); }

  LayerCategory Category() const { return category; }
  void SetCategory(LayerCategory value);
  void SetCategory_NoBackup(LayerCategory value) { category = value; MarkChanged(); }

  // The group keys, in the order they were first set.
  std::vector<std::string> GroupNameKeys() const { return groupNames.Keys(); }
  // The group name under the key; UnsetGroup when there is none or it is empty.
  std::string GroupName(const std::string& key) const;
  // Assigning UnsetGroup stores the empty text.
  void SetGroupName(const std::string& key, const std::string& value);
  std::string GroupName() const { return GroupName(std::string(DefaultGroupKey)); }
  void SetGroupName(const std::string& value) { SetGroupName(std::string(DefaultGroupKey), value); }
  // Stores the text as it is (UnsetGroup included) under the default key.
  void SetGroupName_NoBackup(const std::string& value);
  // Empties the group names; no snapshot, the layer record is left alone.
  void ClearGroupNames() {
    groupNames.Clear();
    MarkChanged();
  }

  std::string Filename() const { return filename.str(); }
  void SetFilename(const std::string& value);
  void SetFilename_NoBackup(const std::string& value) { filename = value; MarkChanged(); }
  // The division carried through the layer-information record; never stored.
  std::optional<std::string> Division() const;

  bool SearchPoint() const { return searchPoint; }
  void SetSearchPoint(bool value);
  bool HideOfCreateLayout() const { return hideOfCreateLayout; }
  void SetHideOfCreateLayout(bool value);
  bool UseNotSearchColor() const { return useNotSearchColor; }
  void SetUseNotSearchColor(bool value);
  std::int16_t NotSearchColor() const { return notSearchColor; }
  void SetNotSearchColor(std::int16_t value);

  // True for a purpose-bound layer whose purpose uses its single-pen settings.
  bool EnabledSinglePen() const;
  // The division the layer belongs to: its purpose category's group name, or the
  // architecture or the general division.
  std::string DivisionKey() const;
  // Filename + "\" + Name.
  std::string KeyName() const;

  // Stores the design values without snapshot and copies them into the layer record.
  void InitDesign(std::int16_t penColor, std::int16_t penWidth, std::int16_t penPattern,
                  std::int16_t singlePenWidth, std::int16_t singlePenPattern, std::uint32_t cgColor);
  void InitSearchPoint(bool searchPoint);
  // Takes over the settings of another layer (not its old name or division) without
  // snapshot, and copies them into the layer record.
  void CopyLayer(const Layer& layer);
  // The layer's settings as a transfer record.
  tools::LayerInfo GetLayerInfo() const;
  // Applies a transfer record through the setters, with the given purpose and parts-subset
  // IDs; false for nullptr.
  bool SetLayerInfo(std::uint32_t purposeID, std::uint32_t subsetID, const tools::LayerInfo* info);
  // Sets both not-search values in one snapshot; redraws only when isUpdateDraw.
  void SetNotSearchColorInfo(bool isUseNotSearchColor, std::int16_t notSearchColorNo, bool isUpdateDraw);

 private:
  plinth::drawing::Layer* HostRecord() const;
  // Copies the members that the add and restore events copy first.
  void FillRecord(plinth::drawing::Layer& record) const;
  // Copies the members that the add and restore events copy last.
  void FillRecordTail(plinth::drawing::Layer& record) const;
  void CopyGroupNamesTo(plinth::drawing::Layer& record) const;
  // Asks for the rebuilds that a change of the pen needs.
  void RequestPenRedraw() const;
  void RequestDrawByLayer() const;

  // The texts and group names are shared with the layer record and the undo snapshots.
  tools::SharedText name;
  std::int16_t penColor = 7;
  std::int16_t penWidth = 1;
  std::int16_t penPattern = 1;
  std::uint32_t cgColor = 0;
  std::uint32_t purposeID = 0;
  std::uint32_t partsSubSetID = 0;
  std::int16_t singlePenWidth = 0;
  std::int16_t singlePenPattern = 0;
  LayerCategory category = LayerCategory::General;
  tools::GroupNameDictionary groupNames;
  tools::SharedText filename;
  std::optional<tools::SharedText> division;
  std::optional<tools::SharedText> oldName;
  bool searchPoint = false;
  bool hideOfCreateLayout = false;
  bool useNotSearchColor = false;
  std::int16_t notSearchColor = 0;
};

}  // namespace plinth::entities::drawing

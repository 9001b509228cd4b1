#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plinth/host/drawing/ExternalDoubleSingleStatus.h"
#include "plinth/host/drawing/FloorMask.h"
#include "plinth/host/drawing/Mask.h"
#include "plinth/host/drawing/PrintDesigns.h"
#include "plinth/host/drawing/ViewportClip.h"
#include "plinth/host/math/Geometry2D.h"
#include "plinth/host/math/Point.h"
#include "plinth/host/math/View.h"
#include "plinth/host/primitives/TextTypes.h"
#include "plinth/host/tools/AutoHiddenLineSettings.h"
#include "plinth/host/tools/EntityKeySet.h"
#include "plinth/host/tools/UInt32Collection.h"

namespace plinth::entities::drawing {

// Anchor of a viewport's placement. The value modulo 3 is the column (left, centre,
// right), the value divided by 3 the row (lower, middle, upper).
enum class ViewportAlignment : std::int32_t {
  LeftBottom = 0,
  Bottom = 1,
  RightBottom = 2,
  Left = 3,
  Center = 4,
  Right = 5,
  LeftTop = 6,
  Top = 7,
  RightTop = 8,
};

// What the printed name label of a viewport says.
enum class ViewportNamePrintType : std::int32_t { ViewportNameAndScale = 0, ViewportName = 1 };

// The settings of a viewport's printed name label.
struct PrintViewportNameData {
  static constexpr bool DefaultEnable = false;
  static constexpr ViewportNamePrintType DefaultPrintType = ViewportNamePrintType::ViewportNameAndScale;
  static constexpr primitives::TextAlignment DefaultPosition = primitives::TextAlignment::LeftTop;
  static constexpr std::int16_t DefaultColor = 7;
  static constexpr const char* DefaultFontName = "Calibri";
  static constexpr double DefaultSize = 4.0;
  static constexpr double DefaultFontRatio = 80.0;  // percent
  static constexpr bool DefaultBold = false;
  static constexpr bool DefaultItalic = false;
  static constexpr primitives::TextDecoration DefaultDecoration = primitives::TextDecoration::Normal;
  static constexpr double DefaultMargin = 2.0;  // paper units

  bool Enable = DefaultEnable;
  ViewportNamePrintType PrintType = DefaultPrintType;
  primitives::TextAlignment Position = DefaultPosition;
  std::int16_t Color = DefaultColor;
  std::string FontName = DefaultFontName;
  double Size = DefaultSize;
  double FontRatio = DefaultFontRatio;
  bool Bold = DefaultBold;
  bool Italic = DefaultItalic;
  primitives::TextDecoration Decoration = DefaultDecoration;
  double Margin = DefaultMargin;

  PrintViewportNameData Clone() const { return *this; }
  friend bool operator==(const PrintViewportNameData&, const PrintViewportNameData&) = default;
};

// Every field of a viewport, in declaration order; an absent optional is the null of the
// stored format (an absent record reads as an empty one).
struct ViewportData {
  std::uint32_t layoutID = 0;
  std::optional<std::string> name;
  bool dependOnLayout = false;
  math::RectangleF range;
  float marginLeft = 0.0f;
  float marginTop = 0.0f;
  float marginRight = 0.0f;
  float marginBottom = 0.0f;
  // Relative to the frame; never an empty array.
  std::optional<std::vector<math::PointF>> polygonClip;
  std::optional<std::vector<math::RectangleF>> hollowRangeList = std::vector<math::RectangleF>{};
  math::View view;
  double scale = 0.0;
  math::Point offset;
  bool hasSavedOffset = false;
  math::Point savedOffset;
  bool enabledGrid = false;
  bool gridPitchPaperMode = false;
  double gridPitch = 0.0;
  math::Point gridOrigin;
  std::uint32_t hiddenLineNo = 0;
  std::optional<std::string> viewportNames;
  std::optional<std::string> referenceViewportNames;
  std::optional<plinth::drawing::Mask> layerMask;
  std::optional<plinth::drawing::ExternalMask> externalLayerMask;
  std::optional<plinth::drawing::Mask> externalGroupMask;
  std::optional<plinth::drawing::PrintDesigns> layerPrintDesigns;
  std::optional<plinth::drawing::ExternalPrintDesigns> externalLayerPrintDesigns;
  std::optional<tools::UInt32Collection> hideEntityIDs;
  std::optional<tools::UInt32Collection> showEntityIDs;
  std::optional<tools::EntityKeySet> hideExternalEntityIDs;
  std::optional<tools::EntityKeySet> showExternalEntityIDs;
  std::optional<plinth::drawing::ViewportClip> clip;
  std::optional<tools::UInt32Collection> sectionViewMarkIDs;
  bool enabledPlanBasePoint = false;
  bool enabledArchitectureBaseLine = false;
  bool enabledFloorHeightLine = false;
  bool pointReviseOnPaper = false;
  bool enabledPointReviseBaseAngle = false;  // lives in the paper-space record; not stored
  double pointReviseBaseAngle = 0.0;
  bool lock = false;
  double lastLockScale = 0.0;
  math::View lastLockView;
  math::Point lastLockCenter;
  bool nonBackground = false;
  bool autoHiddenLine = false;
  std::optional<tools::AutoHiddenLineSettings> autoHiddenLineSettings;
  // The settings came from a file or a setter and are saved; a copy keeps this, so that an
  // undo gives back the key set that was stored.
  bool autoHiddenLineSettingsStored = false;
  std::int32_t sortNo = 0;
  ViewportAlignment baseAlignment = ViewportAlignment::LeftBottom;
  std::optional<plinth::drawing::FloorMask> floorMask;
  std::optional<plinth::drawing::ExternalFloorMask> externalFloorMask;
  std::optional<plinth::drawing::FloorMask> externalGroupFloorMask;
  std::optional<plinth::drawing::ExternalDoubleSingleStatus> externalDoubleSingleStatus;
  bool enablePrint = false;
  std::int16_t framePenColor = 0;  // 0: not set
  std::int16_t framePenWidth = 0;
  std::int16_t framePenPattern = 0;
  std::optional<PrintViewportNameData> printViewportNameData;

  friend bool operator==(const ViewportData&, const ViewportData&) = default;
};

}  // namespace plinth::entities::drawing

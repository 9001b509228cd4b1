#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "plinth/host/drawing/DrawLayerSet.h"
#include "plinth/host/drawing/DrawingSurface.h"
#include "plinth/host/drawing/SearchPoints.h"
#include "plinth/host/drawing/ExternalDoubleSingleStatus.h"
#include "plinth/host/drawing/FloorMask.h"
#include "plinth/host/drawing/Mask.h"
#include "plinth/host/drawing/PrintDesigns.h"
#include "plinth/host/drawing/ViewportClip.h"
#include "plinth/host/math/Geometry2D.h"
#include "plinth/host/math/Matrix.h"
#include "plinth/host/math/Point.h"
#include "plinth/host/math/View.h"
#include "plinth/host/tools/AutoHiddenLineSettings.h"
#include "plinth/host/tools/EntityKeySet.h"
#include "plinth/host/tools/UInt32Collection.h"

namespace plinth::databases {
class Database;
}

namespace plinth::drawing {

class Layout;

// The run-time record of one viewport, under the ID of the viewport entity: what the host
// draws, scrolls and hit-tests the viewport from. The host changes the scroll, the masks,
// the point correction and the automatic hidden-line switch here directly; the entity pulls
// them back before its next change. As a drawing surface it is the viewport's layout sheet
// seen through the viewport: model points map by its view, scale and live offset.
class Viewport : public DrawLayerSet, public IDrawingSurface {
 public:
  explicit Viewport(std::uint32_t id = 0) : ID(id) {}
  Viewport(const Viewport&) = delete;
  Viewport& operator=(const Viewport&) = delete;

  std::uint32_t ID = 0;
  std::string Name;
  std::string Title;
  math::RectangleF Range;
  float MarginLeft = 0.0f;
  float MarginTop = 0.0f;
  float MarginRight = 0.0f;
  float MarginBottom = 0.0f;
  math::View View;
  double Scale = 0.0;
  // The origin offset without scrolling, and the host's scrolling on top of it.
  math::Point OriginOffset;
  math::Point ScrollOffset;
  bool EnabledGrid = false;
  bool EnabledPlanBasePoint = false;
  bool EnabledFloorHeightLine = false;
  bool Lock = false;
  bool NonBackground = false;
  bool AutoHiddenLine = false;
  bool PointReviseOnPaper = false;
  bool EnabledPointReviseBaseAngle = false;
  double PointReviseBaseAngle = 0.0;
  double GridPitch = 0.0;  // model units
  math::Point GridOrigin;
  tools::AutoHiddenLineSettings AutoHiddenLineSettings;
  std::uint32_t HiddenLineNo = 0;
  std::int32_t SortNo = 0;
  // Relative to the frame: (0, 0) is its lower left corner, (1, 1) its upper right one.
  std::optional<std::vector<math::PointF>> PolygonClip;
  std::optional<std::vector<std::string>> ViewportNames;
  Mask LayerMask;
  ExternalMask ExternalLayerMask;
  Mask ExternalGroupMask;
  drawing::FloorMask FloorMask;
  drawing::ExternalFloorMask ExternalFloorMask;
  drawing::FloorMask ExternalGroupFloorMask;
  drawing::ExternalDoubleSingleStatus ExternalDoubleSingleStatus;
  PrintDesigns LayerPrintDesigns;
  ExternalPrintDesigns ExternalLayerPrintDesigns;
  std::optional<ViewportClip> Clip;
  std::optional<tools::UInt32Collection> HideEntityIDs;
  std::optional<tools::UInt32Collection> ShowEntityIDs;
  std::optional<tools::EntityKeySet> HideExternalEntityIDs;
  std::optional<tools::EntityKeySet> ShowExternalEntityIDs;
  // The layout sheet the viewport lies on, or nullptr.
  drawing::Layout* Layout = nullptr;
  // Requests to rebuild the drawn content entirely, or by layer; the host clears them when
  // it has redrawn.
  bool UpdateDrawEntity = false;
  bool UpdateDrawEntityByLayer = false;
  // Makes ClipCreateDrawEntity answer true whatever the record holds.
  bool ForceClipCreateDrawEntity = false;

  // --- drawing surface -------------------------------------------------------------------
  DrawingSurfaceType Type() const override { return DrawingSurfaceType::Layout; }
  std::uint32_t LayoutID() const override;
  std::uint32_t ViewportID() const override { return ID; }
  math::Matrix TransformMatrix() const override { return View.Matrix(); }
  math::Matrix TransformReverseMatrix() const override { return View.InverseMatrix(); }
  double TransformScale() const override { return Scale; }
  math::Point TransformOffset() const override { return Offset(); }
  drawing::CreateDrawEntityMode CreateDrawEntityMode() const override { return drawMode_; }
  std::optional<double> BaseViewportScale() const override { return std::nullopt; }
  // Display while drawing for the screen, Print while printing.
  void SetCreateDrawEntityMode(drawing::CreateDrawEntityMode mode) { drawMode_ = mode; }

  // The live offset shown to the user: OriginOffset with ScrollOffset on top.
  math::Point Offset() const { return OriginOffset + ScrollOffset; }
  // Whether the drawn content must be rebuilt, rather than scrolled, after a change of the
  // frame or the offset: true while a clip polygon is set or a hollow range overlaps the
  // frame, whether it lies inside the frame (a hole) or across its edge (a notch), as both
  // stay on the paper while the content moves.
  bool ClipCreateDrawEntity() const;

  // Takes the hollow ranges that cut the frame as it is now; the outlines are computed
  // when first asked for.
  void UpdateHollowEdgePoints(const std::vector<math::RectangleF>& hollowRanges);
  // The outer outlines and the holes of the frame cut by its hollow ranges, as of the last
  // UpdateHollowEdgePoints; both empty while no hollow range cuts the frame.
  const std::vector<math::PointArray>& HollowEdgeOutlines() const;
  const std::vector<math::PointArray>& HollowEdgeHoles() const;
  // Forgets the cached result of the automatic hidden-line processing.
  void ClearAutoHiddenEntities();
  std::uint32_t AutoHiddenClearCount() const { return autoHiddenClears_; }
  // Forgets the drawn content (draw layers and draw entities).
  void ClearDrawEntity();
  std::uint32_t ClearDrawEntityCount() const { return drawClears_; }
  // The offset-free extent of the content drawn in the viewport (the model entities it
  // shows, at its view and scale, less its live offset); `marginX` and `marginY` widen it on each side. False,
  // `range` untouched, when the viewport shows nothing or is in no database.
  bool GetFitRange(float marginX, float marginY, math::RectangleF& range) const;

  // The cutting line this record gives the section view marks of its section: for a view
  // that looks horizontally, the line runs across the view (direction Normal x viewing
  // axis, left to right on the sheet) through the cut, with the horizontal and vertical
  // extent of the section range. The range is the enabled clip box of `clipFrom` (none:
  // this record), cut at its face nearest the viewer; without one, the frame at the view's
  // own depth. False, outputs untouched, for a plan, oblique or unscaled view.
  bool GetSectionViewMarkRange(const Viewport* clipFrom, math::Point& basePoint, math::Point& vector,
                               double& distanceOfHorizon, double& distanceOfVertical) const;

  // Fills `outlines` with the outer outlines and `holes` with the holes of `range` cut by
  // the hollow ranges, each as closed corner lists in paper coordinates (Z 0); both stay
  // empty when no hollow range overlaps the frame.
  static void CreateHollowEdgePoints(const math::RectangleF& range,
                                     const std::vector<math::RectangleF>& hollowRanges,
                                     std::vector<math::PointArray>& outlines,
                                     std::vector<math::PointArray>& holes);
  // The snap points of outlines: every corner under `pointName` and every edge under
  // `lineName`, after turning by `angle` degrees about `basePoint` and then applying
  // `matrix` (an all-zero matrix applies nothing); with `withMiddlePoints`, also each
  // edge's middle as "MiddlePoint". With a surface the entries keep their surface place.
  static SearchPoints CreateSearchPointsForHollowEdge(const IDrawingSurface* surface,
                                                      const std::vector<math::PointArray>& outlines,
                                                      const math::Point& basePoint, double angle,
                                                      const math::Matrix& matrix, const std::string& pointName,
                                                      const std::string& lineName, bool withMiddlePoints);

 private:
  friend class ViewportCollection;
  databases::Database* database_ = nullptr;
  // Computes the hollow outlines that UpdateHollowEdgePoints left to compute.
  void SettleHollowEdges() const;
  mutable std::vector<math::PointArray> hollowOutlines_;
  mutable std::vector<math::PointArray> hollowHoles_;
  // What UpdateHollowEdgePoints was given, while its outlines are still to be computed.
  mutable std::vector<math::RectangleF> pendingHollowRanges_;
  math::RectangleF pendingHollowFrame_;
  mutable bool hollowPending_ = false;
  std::uint32_t autoHiddenClears_ = 0;
  std::uint32_t drawClears_ = 0;
  drawing::CreateDrawEntityMode drawMode_ = drawing::CreateDrawEntityMode::Display;
};

// The database's viewport records by ID. Records stay at their address until removed;
// removing one takes it out of its layout's list as well.
class ViewportCollection {
 public:
  explicit ViewportCollection(databases::Database* database = nullptr) : database_(database) {}
  ViewportCollection(const ViewportCollection&) = delete;
  ViewportCollection& operator=(const ViewportCollection&) = delete;

  // The record of that ID, or nullptr.
  Viewport* operator[](std::uint32_t id) const;
  // Stores the record under its ID, replacing (and unlisting) one of that ID; answers the
  // stored record.
  Viewport* Add(std::unique_ptr<Viewport> record);
  bool Remove(std::uint32_t id);
  std::size_t Count() const { return records_.size(); }
  // Every record, by ascending ID.
  std::vector<Viewport*> Records() const;
  // Drops the layer's draw layer from every record; answers how many held one.
  std::size_t RemoveDrawLayer(std::uint32_t layerID);
  void Clear();

 private:
  databases::Database* database_;
  std::unordered_map<std::uint32_t, std::unique_ptr<Viewport>> records_;
};

}  // namespace plinth::drawing

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "plinth/host/tools/EntityKey.h"
#include "plinth/host/tools/MarkerCommentList.h"
#include "plinth/host/tools/MarkerManagementInfos.h"

namespace plinth::drawing {

// The host's marker panel: the review markers listed as rows, the work list of every marker
// under its classification and tab, the comment shown for the selected row and the fixed
// display colours of the markers' entities. Rows are identified by (ExternalID, ID).
class MarkerPanel {
 public:
  // What one row shows of a marker.
  struct MarkerItem {
    std::uint32_t ExternalID = 0;
    std::uint32_t ID = 0;
    std::string GUID;
    std::uint32_t LayoutID = 0;
    std::string Type;
    std::string Title;
    std::string ContentText;
    std::string ShapeType;  // the linked shape kinds, e.g. "Pin,Cloud,"
    tools::MarkerComment::ConditionTypes Condition = tools::MarkerComment::ConditionTypes::None;
    tools::MarkerCommentList Comments;
    std::string CGSceneGUID;
    std::string CGSceneTabName;

    tools::EntityKey Key() const { return {ExternalID, ID}; }
    friend bool operator==(const MarkerItem&, const MarkerItem&) = default;
  };
  // A listed row: the item with the number the panel shows for it.
  struct Row {
    MarkerItem Item;
    std::int32_t MarkerNo = -1;
  };
  // A row of the work list: the item under its classification and tab.
  struct WorkRow {
    std::string Classification;
    std::string Tab;
    MarkerItem Item;
    std::int32_t MarkerNo = -1;
  };

  // The panel numbers markers from the organisation `infos`, which must outlive it (the
  // database's record).
  explicit MarkerPanel(const tools::MarkerManagementInfos& infos) : infos_(&infos) {}

  const tools::MarkerManagementInfos& MarkerManagementInfos() const { return *infos_; }

  // Appends a row; a row of the same marker is replaced (and moved to the end). With
  // `select` the row becomes the selected one.
  void AddList(const MarkerItem& row, std::int32_t markerNo, bool select);
  // Inserts a row before position `index` (appends for an index outside 0..Count); a row
  // of the same marker is taken out first.
  void InsertList(const MarkerItem& row, std::int32_t markerNo, bool select, std::int32_t index);
  // Takes out the rows of the marker named by row.ExternalID and row.ID, from the list and
  // the work list; the selection goes with it.
  void RemoveList(const MarkerItem& row);
  // Replaces the content of the marker's rows (list and work list); no row, nothing.
  void UpdateList(const MarkerItem& row);
  // Shows comment `dispCommentIndex` of the selected row; -1 or an index out of range
  // shows its last comment. Nothing is shown without a selection or comments.
  void UpdateComment(std::int32_t dispCommentIndex);
  // Adds or replaces the marker's row in the work list.
  void AddFullList(const std::string& classification, const std::string& tab,
                   const MarkerItem& row, std::int32_t markerNo);
  // Recomputes the fixed display colour of every listed marker from its row's condition.
  void UpdateEntityFixColor();

  const std::vector<Row>& Rows() const { return rows_; }
  const std::vector<WorkRow>& WorkList() const { return workList_; }
  // The listed row of the marker, or nullptr.
  const Row* FindRow(tools::EntityKey key) const;
  std::optional<tools::EntityKey> Selected() const { return selected_; }
  // Index of the comment shown for the selected row, or -1.
  std::int32_t DisplayedCommentIndex() const { return displayedComment_; }
  // The colour fixed for the marker by the last UpdateEntityFixColor, or -1.
  std::int16_t FixColor(tools::EntityKey key) const;
  void Clear();

 private:
  std::size_t IndexOf(tools::EntityKey key) const;  // rows_.size() when absent

  const tools::MarkerManagementInfos* infos_;
  std::vector<Row> rows_;
  std::vector<WorkRow> workList_;
  std::optional<tools::EntityKey> selected_;
  std::int32_t displayedComment_ = -1;
  std::unordered_map<tools::EntityKey, std::int16_t> fixColors_;
};

}  // namespace plinth::drawing

/*
 * Checks which entities a viewport shows, which it leaves out and for what reason, and that the
 * rendered sheet agrees. A Sheet fixture holds one layout with two equal viewports and four boxes;
 * a test edits one viewport or the layout, asks GetViewportShows for the lists and reads the drawn
 * IDs back from the SVG through DrawnIn. The second viewport serves as the control, since an edit
 * of the first must not reach it. When several rules fit a box, the reported reason is that of the
 * first rule in order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Viewport.h"
#include "plinth/host/entities/model/FacilityBox.h"
#include "plinth/host/render/ViewportShows.h"
#include "plinth/layouts/Layout.h"
#include "plinth/render/SheetRenderer.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::test {
namespace {

namespace ed = entities::drawing;
using render::LeftOutReason;
using Flags = drawing::Mask::Flags;

// The entity IDs drawn in the viewport's group of a rendered sheet.
std::set<std::uint32_t> DrawnIn(const std::string& svg, std::uint32_t viewportID) {
  // The closing quote is part of the search text, so that viewport 1 does not match the group of
  // viewport 12.
  const std::string start = "<g id=\"viewport-" + std::to_string(viewportID) + "\"";
  const std::size_t from = svg.find(start);
  if (from == std::string::npos) return {};
  // The part ends where the next viewport's group starts; for the last viewport it runs to the end
  // of the document.
  const std::size_t to = svg.find("<g id=\"viewport-", from + start.size());
  const std::string part = svg.substr(from, to == std::string::npos ? std::string::npos : to - from);
  std::set<std::uint32_t> ids;
  const std::string key = "data-entity=\"";
  for (std::size_t at = part.find(key); at != std::string::npos; at = part.find(key, at + 1))
    ids.insert(static_cast<std::uint32_t>(std::stoul(part.substr(at + key.size()))));
  return ids;
}

// One A3 sheet with two plan viewports of the same model at 1:100, frames 200 x 150 showing
// model X -5000..15000 and Y -2500..12500; four boxes on two layers and two storeys.
struct Sheet {
  static constexpr std::uint32_t kLayerA = 900, kLayerB = 901;

  Sheet() {
    // A floor is given by its base and its height: 1F covers 0 to 4000 and 2F covers 4000 to 8000.
    // The box at Z 5000 to 6000 therefore belongs to 2F.
    db.FloorHeightSetting().AddFloor("1F", 0.0, 4000.0);
    db.FloorHeightSetting().AddFloor("2F", 4000.0, 4000.0);
    auto layout = std::make_unique<ed::Layout>();
    layout->SetName("Sheet");
    layout->SetPaperName("A3");
    layoutID = db.Add(std::move(layout));
    left = &AddViewport({10, 10, 200, 150});
    right = &AddViewport({210, 10, 200, 150});
    low = AddBox(1000, 1000, 0, kLayerA);      // 1F, lower left of the view
    high = AddBox(1000, 1000, 5000, kLayerA);  // 2F, above it
    other = AddBox(9000, 8000, 0, kLayerB);    // 1F, upper right
    far = AddBox(30000, 30000, 0, kLayerB);    // off every frame
    db.Refresh();
  }

  ed::Viewport& AddViewport(const math::RectangleF& frame) {
    auto v = std::make_unique<ed::Viewport>();
    // The reference is taken before the move. The database then owns the viewport, and the object
    // itself stays at its address, so left and right remain usable for as long as db lives.
    ed::Viewport& ref = *v;
    v->SetLayoutID(layoutID);
    v->SetRange(frame);
    v->SetScale(0.01);
    v->SetCenter({5000, 5000, 0});
    db.Add(std::move(v));
    return ref;
  }

  std::uint32_t AddBox(double x, double y, double z, std::uint32_t layer) {
    auto e = std::make_unique<entities::FacilityBox>("Box", math::Box({x, y, z}, {x + 1000, y + 1000, z + 1000}));
    e->SetLayerID(layer);
    return db.Add(std::move(e));
  }

  render::ViewportShows Shows(ed::Viewport& v, drawing::CreateDrawEntityMode mode = drawing::CreateDrawEntityMode::Print) {
    // The setters act on the entity, but the lists are computed from the database's record with
    // the same ID, so an edit has to reach that record to have an effect here.
    return render::GetViewportShows(db, *db.Viewports()[v.ID()], mode);
  }

  databases::Database db;
  std::uint32_t layoutID = 0;
  ed::Viewport* left = nullptr;
  ed::Viewport* right = nullptr;
  std::uint32_t low = 0, high = 0, other = 0, far = 0;
};

using Member = std::uint32_t Sheet::*;

TEST(ViewportShows, EachRuleRemovesExactlyItsEntitiesAndTheSheetDrawsTheRest) {
  // One row edits the left viewport and names the boxes it should lose. The last two rows also
  // settle the order of the rules through the far box: it fits OutsideFrame in both, yet the clip
  // box and the layer mask are reported before it.
  struct Case {
    const char* rule;
    std::function<void(Sheet&)> apply;  // on the left viewport only
    std::vector<std::pair<Member, LeftOutReason>> leftOut;  // besides the box off every frame
    LeftOutReason farReason = LeftOutReason::OutsideFrame;  // the first rule that removes that box
  };
  const std::vector<Case> cases = {
      {"nothing", [](Sheet&) {}, {}},
      {"a layer masked in this viewport only",
       [](Sheet& s) { s.left->SetLayerMaskFlags(Sheet::kLayerA, Flags::Hidden); },
       {{&Sheet::low, LeftOutReason::LayerMasked}, {&Sheet::high, LeftOutReason::LayerMasked}}},
      {"a hidden entity",
       [](Sheet& s) {
         const tools::UInt32Collection ids{s.other};
         s.left->SetHideEntityIDs(&ids);
       },
       {{&Sheet::other, LeftOutReason::HiddenByList}}},
      {"a clip polygon over the left half of the frame",
       [](Sheet& s) {
         // On paper a box starts at 10 + (X + 5000) / 100. The lower boxes at X 1000 start at 70,
         // inside the half that ends at 110; the one at X 9000 starts at 150, outside it.
         const std::vector<math::PointF> half{{10, 10}, {110, 10}, {110, 160}, {10, 160}};
         s.left->SetPolygonClip(&half);
       },
       {{&Sheet::other, LeftOutReason::OutsideFrame}}},
      {"a hollow range over the upper right box",
       [](Sheet& s) {
         // Paper of model 8000..13000 x 7000..12000 around the box at 9000..10000 x 8000..9000.
         std::vector<math::RectangleF> hollows{{140, 80, 50, 50}};
         s.left->SetHollowRangeList(&hollows);
       },
       {{&Sheet::other, LeftOutReason::OutsideFrame}}},
      {"a floor masked for a layer",
       [](Sheet& s) { s.left->SetMaskedFloors(Sheet::kLayerA, {"2F"}); },
       {{&Sheet::high, LeftOutReason::FloorMasked}}},
      {"a clip box around the lower boxes, the upper right one shown by list",
       [](Sheet& s) {
         // The box at X 9000 lies outside this clip box too, but the show list below brings it
         // back, so it is missing from the expected list.
         const drawing::ViewportClip clip(math::Box({0, 0, 0}, {3000, 3000, 3000}));
         s.left->SetClip(&clip);
         const tools::UInt32Collection shown{s.other};
         s.left->SetShowEntityIDs(&shown);
       },
       {{&Sheet::high, LeftOutReason::OutsideClipBox}},
       LeftOutReason::OutsideClipBox},
      {"a hidden entity on a masked layer is masked first",
       [](Sheet& s) {
         s.left->SetLayerMaskFlags(Sheet::kLayerB, Flags::Hidden);
         const tools::UInt32Collection ids{s.other, s.low};
         s.left->SetHideEntityIDs(&ids);
       },
       {{&Sheet::low, LeftOutReason::HiddenByList}, {&Sheet::other, LeftOutReason::LayerMasked}},
       LeftOutReason::LayerMasked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    // A new Sheet for each row keeps the edits of one rule out of the next.
    Sheet s;
    c.apply(s);
    std::vector<render::LeftOutEntity> expected;
    // The table exists before any Sheet does, so it names boxes by member pointer, and their IDs
    // are looked up here.
    for (const auto& [member, reason] : c.leftOut) expected.push_back({s.*member, reason});
    expected.push_back({s.far, c.farReason});
    // LeftOut is compared as an ordered list, by ascending ID, while the rows name their boxes in
    // any order.
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.ID < b.ID; });
    const render::ViewportShows shows = s.Shows(*s.left);
    EXPECT_EQ(shows.LeftOut, expected);

    std::set<std::uint32_t> shown{s.low, s.high, s.other};
    for (const render::LeftOutEntity& l : expected) shown.erase(l.ID);
    EXPECT_EQ(std::set<std::uint32_t>(shows.Shown.begin(), shows.Shown.end()), shown);

    // The other viewport keeps everything, and the sheet draws exactly what each shows.
    EXPECT_EQ(s.Shows(*s.right).Shown, (std::vector<std::uint32_t>{s.low, s.high, s.other}));
    const std::optional<std::string> svg = render::RenderLayoutSheet(s.db, s.layoutID);
    ASSERT_TRUE(svg);
    EXPECT_EQ(DrawnIn(*svg, s.left->ID()), shown);
    EXPECT_EQ(DrawnIn(*svg, s.right->ID()), (std::set<std::uint32_t>{s.low, s.high, s.other}));
  }
}

TEST(ViewportShows, TheLayoutMaskHidesInEveryViewportAndNoPrintOnlyWhenPrinting) {
  Sheet s;
  auto* layout = dynamic_cast<ed::Layout*>(s.db.FindEntity(s.layoutID));
  ASSERT_NE(layout, nullptr);
  drawing::Layout& sheet = *s.db.Layouts()[s.layoutID];
  // The mask is set on the layout's record and not on a viewport, so both viewports lose the two
  // boxes of layer A.
  sheet.LayerMask.SetDisplay(Sheet::kLayerA, false);
  for (ed::Viewport* v : {s.left, s.right}) EXPECT_EQ(s.Shows(*v).Shown, (std::vector<std::uint32_t>{s.other}));

  // Layer A is shown again first, so that the following results come from the NoPrint flag alone.
  sheet.LayerMask.SetDisplay(Sheet::kLayerA, true);
  s.left->SetLayerMaskFlags(Sheet::kLayerB, Flags::NoPrint);
  const std::vector<render::LeftOutEntity> printed = s.Shows(*s.left).LeftOut;
  EXPECT_EQ(printed, (std::vector<render::LeftOutEntity>{{s.other, LeftOutReason::LayerMasked},
                                                         {s.far, LeftOutReason::LayerMasked}}));
  // The same flag has no effect in Display mode; the call above used the default mode, Print.
  EXPECT_EQ(s.Shows(*s.left, drawing::CreateDrawEntityMode::Display).Shown,
            (std::vector<std::uint32_t>{s.low, s.high, s.other}));
  // A print design that does not print the layer leaves it out as well.
  drawing::PrintDesigns designs;
  // The leading false is what turns printing off. The design goes to the right viewport, where the
  // NoPrint flag set on the left one does not apply, so the box on layer B stays.
  designs.Set(Sheet::kLayerA, drawing::PrintDesign{false, 0, 0, 0});
  s.right->SetLayerPrintDesigns(designs);
  EXPECT_EQ(s.Shows(*s.right).Shown, (std::vector<std::uint32_t>{s.other}));
}

}  // namespace
}  // namespace plinth::test

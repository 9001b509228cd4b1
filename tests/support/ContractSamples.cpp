/*
 * Holds a table of sample entities, one entry for each type key listed here. An entry pairs a
 * function that makes a filled entity with one that changes such an entity and, for classes whose
 * read fills in what was not stored, a comparison of its own. BuildSamples fills the table on the
 * first call of FindContractSample, which then hands out pointers into it. The values include
 * empty, zero and negative cases, and related fields mostly differ from each other, so a swapped
 * or dropped field can be noticed.
 */
#include "tests/support/ContractSamples.h"

#include <map>
#include <string>

#include "plinth/bcf/BcfTopicRecords.h"
#include "plinth/interference/Interference.h"
#include "plinth/interference/InterferenceExclude.h"
#include "plinth/interference/InterferenceHubs.h"
#include "plinth/layers/Group.h"
#include "plinth/layers/Layer.h"
#include "plinth/layers/LayerFolder.h"
#include "plinth/layers/LayerMask.h"
#include "plinth/layouts/Layout.h"
#include "plinth/layouts/LayoutOrder.h"
#include "plinth/markers/Marker.h"
#include "plinth/markers/MarkerManagement.h"
#include "plinth/section_marks/SectionViewMark.h"
#include "plinth/settings/ArchitectureBaseLine.h"
#include "plinth/settings/CustomPatterns.h"
#include "plinth/settings/CustomPropertySettings.h"
#include "plinth/settings/DocumentSettings.h"
#include "plinth/settings/ExternalPropertySettings.h"
#include "plinth/settings/FloorHeight.h"
#include "plinth/settings/SystematicOrder.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::test {

namespace {

namespace ed = entities::drawing;
using databases::DbEntity;

// Casts by reference, so an entity of another class ends in std::bad_cast instead of a null
// pointer that the callers would have to check.
template <class T>
T& As(DbEntity& e) {
  return dynamic_cast<T&>(e);
}

// The transparent comparator std::less<> lets the lookup take a string_view without building a
// string. The keys come from each class's own TypeKey; assigning to the same key twice would
// silently replace the earlier sample.
std::map<std::string, ContractSample, std::less<>> BuildSamples() {
  std::map<std::string, ContractSample, std::less<>> samples;

  samples[std::string(ed::FloorHeight::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::FloorHeight>();
        tools::FloorHeightSetting s;
        s.AddFloor("1F", 0.0, 3800.5);
        // The second floor starts where the first ends: 0.0 + 3800.5 = 3800.5. The change below
        // continues the row at 3800.5 + 3500.0 = 7300.5.
        s.AddFloor("2F", 3800.5, 3500.0);
        e->SetSetting(s);
        return e;
      },
      [](DbEntity& e) {
        // Edits a local copy; the entity sees nothing of it until SetSetting hands the copy back.
        // Other samples that change a stored value object follow the same pattern.
        tools::FloorHeightSetting s = As<ed::FloorHeight>(e).GetSetting();
        s.AddFloor("3F", 7300.5, 0.1);
        As<ed::FloorHeight>(e).SetSetting(s);
      },
      {}};

  samples[std::string(ed::ArchitectureBaseLine::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::ArchitectureBaseLine>();
        tools::ArchitectureBaseLineSetting s;
        s.Add("X1", {0, 0, 0}, {0, 9000.25, 0});
        s.Add("Y1", {0, 0, 0}, {12000, 0, 0.5});
        e->SetSetting(s);
        return e;
      },
      [](DbEntity& e) {
        tools::ArchitectureBaseLineSetting s = As<ed::ArchitectureBaseLine>(e).GetSetting();
        s.Add("X2", {6000, 0, 0}, {6000, 9000, 0});
        As<ed::ArchitectureBaseLine>(e).SetSetting(s);
      },
      {}};

  samples[std::string(ed::CustomPatterns::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::CustomPatterns>();
        // The two patterns have two and three values. 0.1, 0.7 and 0.3333333 have no exact binary
        // form, while 5 and 1.25 do, so a writer that rounds is noticed on the former.
        e->Add("Dot", {0.1f, 0.7f});
        e->Add("Dash", {5.0f, 1.25f, 0.3333333f});
        return e;
      },
      [](DbEntity& e) { As<ed::CustomPatterns>(e).Add("Extra", {2.0f}); }, {}};

  samples[std::string(ed::CustomPropertySettings::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::CustomPropertySettings>();
        tools::CustomPropertySettings custom;
        // The third member appears in three states across these sets: a text here, no value at all
        // for Weight, and an empty string for Project. Absent and empty are different values and
        // must not be merged into one.
        custom.Add({"Maker", tools::CustomPropertySetting::ValueTypes::Text, "ACME",
                    {{"Facility.Duct.Duct", "Duct"}, {"Facility.Pipe.Pipe", ""}}});
        custom.Add({"Weight", tools::CustomPropertySetting::ValueTypes::Real, std::nullopt, {}});
        e->SetCustomPropertySettings(custom);
        tools::CustomPropertySettings document;
        document.Add({"Project", tools::CustomPropertySetting::ValueTypes::Text, "", {}});
        e->SetDocumentInfoPropertySettings(document);
        tools::CustomPropertySettings drawing;
        drawing.Add({"Sheet title", tools::CustomPropertySetting::ValueTypes::Text, std::nullopt, {}});
        e->SetDrawingInfoPropertySettings(drawing);
        return e;
      },
      [](DbEntity& e) {
        auto& c = As<ed::CustomPropertySettings>(e);
        tools::CustomPropertySettings drawing = c.GetDrawingInfoPropertySettings();
        drawing.Add({"Checked by", tools::CustomPropertySetting::ValueTypes::Boolean, std::nullopt, {}});
        c.SetDrawingInfoPropertySettings(drawing);
      },
      {}};

  samples[std::string(ed::DocumentSettings::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::DocumentSettings>();
        tools::SettingsProvider settings;
        settings.SetString("PrintStamp", "Issued for tender");
        // The numbers after the dot are not contiguous, 0 and then 3, so code that counts up from
        // 0 and stops at the first gap would lose the second entry.
        settings.SetString("SearchPanelBeamComfirmed.0", "12|40");
        settings.SetString("SearchPanelBeamComfirmed.3", "7");
        settings.SetString("SearchPanelFirePenetrationComfirmed.0", "15");
        settings.SetString("SearchPanelFirePenetrationComfirmed2.0", "9");
        e->SetSettings(settings);
        const tools::CustomProperties values{{"Project", "Office tower"}, {"Client", ""}};
        e->SetDocumentInfoProperty(&values);
        const tools::ExternalDocumentPropertySetting link{
            "titles.csv", tools::ExternalDocumentPropertySetting::Status::Linked};
        e->SetExternalDocumentPropertySetting(&link);
        tools::ExternalDocumentPropertyData data;
        data.SetDocumentInfoProperty("Site", "Osaka");
        data.SetDrawingInfoProperty("Plans", "Level 1", "Sheet", "M-101");
        e->SetExternalDocumentPropertyData(&data);
        return e;
      },
      [](DbEntity& e) { As<ed::DocumentSettings>(e).AddBeamComfirmed({0, 41}); },
      {}};

  samples[std::string(ed::ExternalPropertySettings::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::ExternalPropertySettings>();
        tools::ExternalPropertySettings settings;
        settings.Version = 1;
        settings.Add({"Equipment list", "C:/lists/equipment.csv", {"Tag", ""}, {"Maker", "Model"}});
        // An entry with nothing in it, neither texts nor list items, still counts as an entry and
        // keeps its place after the filled one.
        settings.Add({"", "", {}, {}});
        e->SetExternalPropertySettings(settings);
        tools::ExternalPropertyData data;
        // The table is ragged: three column names, a full first row and a second row with a single
        // cell. Padding the short row to three cells would make the data differ.
        data.Set({"Equipment list", {"Tag", "Maker", "Model"}, {{"FCU-1", "ACME", "X 1"}, {"FCU-2"}}});
        e->SetExternalPropertyData(data);
        return e;
      },
      [](DbEntity& e) {
        auto& x = As<ed::ExternalPropertySettings>(e);
        tools::ExternalPropertyData data = x.GetExternalPropertyData();
        data.Set({"Other", {"Tag"}, {}});
        x.SetExternalPropertyData(data);
      },
      {}};

  samples[std::string(ed::SystematicOrder::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::SystematicOrder>();
        // One name is empty and one has a comma in it: joined with commas, these three names would
        // come apart again as four.
        e->SetOrder({"Supply", "", "Return, main"});
        e->SetDuctOrder({"SA"});
        return e;
      },
      [](DbEntity& e) { As<ed::SystematicOrder>(e).SetOrder({"Other"}); },
      // A read always yields the two lists, empty when absent.
      [](DbEntity& a, DbEntity& b) {
        auto& x = As<ed::SystematicOrder>(a);
        auto& y = As<ed::SystematicOrder>(b);
        return x.Order() == y.Order() && x.DuctOrder() == y.DuctOrder();
      }};

  samples[std::string(ed::Interference::TypeKey)] = {
      [] {
        // The sample sets none of IsAllModelTarget, Insulation and ResistCover; the comparison
        // below relies on IsAllModelTarget being false in the filled entity.
        auto e = std::make_unique<ed::Interference>();
        e->SetInterferenceNo(12);
        // Target 1 has external ID 2 and target 2 has 0, with different entity IDs, so exchanging
        // the two targets is visible.
        e->SetTarget1ExternalID(2);
        e->SetTarget1EntityID(40);
        e->SetTarget2ExternalID(0);
        e->SetTarget2EntityID(41);
        e->SetIsLackOfSeparation(true);
        e->SetClearance1(50.5);
        e->SetClearance2(25.0);
        e->SetBeamPenetrationArea(true);
        e->SetCrossPoint({100.25, -30.0, 2700.5});
        e->SetPolylines(std::vector<math::PointArray>{{{0, 0, 0}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}}});
        e->SetAmountEnable(true);
        e->SetAmountPlus(131);
        e->SetAmountMinus(71);
        e->SetPenColor(3);
        e->SetPenWidth(2);
        e->SetPenPattern(1);
        e->SetCGColor(0xFFFF0000u);
        e->SetLayerID(9);
        return e;
      },
      [](DbEntity& e) {
        auto& i = As<ed::Interference>(e);
        i.SetInterferenceNo(13);
        i.SetPolylines(std::nullopt);
      },
      // Options that an older writer did not store read as true.
      [](DbEntity& a, DbEntity& b) {
        auto& x = As<ed::Interference>(a);
        auto& y = As<ed::Interference>(b);
        // Not symmetric: the first argument is the entity as filled, the second the one that was
        // read. The first must still have IsAllModelTarget false, which shows that true came from
        // the read and not from the sample. Fields outside this list are not compared, so a field
        // added to the sample needs a term here too.
        return y.IsAllModelTarget() && y.Insulation() && y.ResistCover() && !x.IsAllModelTarget() &&
               x.InterferenceNo() == y.InterferenceNo() && x.Target1EntityID() == y.Target1EntityID() &&
               x.Polylines() == y.Polylines() && x.CGColor() == y.CGColor() &&
               x.Clearance1() == y.Clearance1() && x.CrossPoint() == y.CrossPoint();
      }};

  // The hubs keep little beyond the base part (their linkage items), which a copy from any
  // class takes; the sleeve hub also keeps a pen. A change links another entity.
  const auto hubSample = [](auto make) {
    return ContractSample{make, [](DbEntity& e) { e.AddLinkageItem("InterferenceTagets[99]", 99); }, {}};
  };
  samples[std::string(ed::InterferenceSleeve::TypeKey)] = hubSample([]() -> std::unique_ptr<DbEntity> {
    auto hub = std::make_unique<ed::InterferenceSleeve>();
    hub->SetPenColor(3);
    hub->SetPenWidth(2);
    hub->SetPenPattern(1);
    return hub;
  });
  samples[std::string(ed::InterferenceBeamPenetrationArea::TypeKey)] =
      hubSample([]() -> std::unique_ptr<DbEntity> {
        return std::make_unique<ed::InterferenceBeamPenetrationArea>();
      });

  samples[std::string(ed::InterferenceExclude::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::InterferenceExclude>();
        e->SetInterferenceNo(4);
        e->SetTarget1ExternalID(1);
        e->SetTarget1EntityID(7);
        e->SetTarget2EntityID(8);
        e->SetIsLackOfSeparation(true);
        e->SetClearance1(10.5);
        e->SetClearance2(20.25);
        e->SetBeamPenetrationArea(true);
        return e;
      },
      [](DbEntity& e) { As<ed::InterferenceExclude>(e).SetTarget2EntityID(99); },
      [](DbEntity& a, DbEntity& b) {
        auto& x = As<ed::InterferenceExclude>(a);
        auto& y = As<ed::InterferenceExclude>(b);
        // As for Interference, the argument order matters: the three options must be true in the
        // second entity while IsAllModelTarget is still false in the first.
        return y.IsAllModelTarget() && y.Insulation() && y.ResistCover() && !x.IsAllModelTarget() &&
               x.InterferenceNo() == y.InterferenceNo() && x.Clearance1() == y.Clearance1() &&
               x.Target1EntityID() == y.Target1EntityID();
      }};

  samples[std::string(ed::Marker::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::Marker>();
        e->SetClassification("Design review");
        e->SetTab("Level 1");
        e->SetType("Clash");
        e->SetTitle("Duct through beam");
        e->SetContentText("Reroute SA duct below B12");
        e->SetCondition(ed::Marker::ConditionTypes::InProgress);
        e->SetLayoutID(7);
        e->SetCGSceneGUID("scene-1");
        e->SetCGSceneTabName("3D view 1");
        e->SetIsVisible(true);
        // The two targets have different external IDs, and the higher entity ID comes first, so
        // sorting by entity ID would change the order.
        e->AddExternalTargetEntity({3, 41});
        e->AddExternalTargetEntity({4, 9});
        tools::MarkerComment c;
        c.Guid = "c-1";
        c.DateTime = {2024, 3, 5, 14, 7, 9};
        c.Author = "K. Ito";
        c.Condition = ed::Marker::ConditionTypes::Open;
        c.CommentText = "Beam depth 900";
        e->AddComment(c);
        // The same object is filled again, so the second comment keeps the author and time of the
        // first and differs in Guid, condition and its empty text.
        c.Guid = "c-2";
        c.Condition = ed::Marker::ConditionTypes::InProgress;
        c.CommentText = "";
        e->AddComment(c);
        return e;
      },
      [](DbEntity& e) {
        auto& m = As<ed::Marker>(e);
        m.SetTitle("Other");
        m.AddExternalTargetEntity({5, 1});
        tools::MarkerComment c;
        c.Guid = "c-3";
        m.AddComment(c);
      },
      {}};

  samples[std::string(bcf::BcfTopicRecords::TypeKey)] = {
      [] {
        auto e = std::make_unique<bcf::BcfTopicRecords>();
        // The first record has a value in each member given, among them two attached files; the
        // second has only three texts. The explicit length 6 is needed for the binary file: built
        // from the bare literal, the string would end at the zero byte and hold 4 bytes.
        e->SetRecords({{"0f8fad5b-d9cb-469f-a165-70867728950e", "ReOpened", "2021-02-17T09:25:22.056Z",
                        "Architect@example.com", "High", "2021-03-15T11:00:00.000Z", "Engineer@example.com", "3.0",
                        "<Markup/>", {{"a.bcfv", "<VisualizationInfo/>"}, {"s.png", std::string("\x89PNG\0\xff", 6)}},
                        "2021-02-18T10:00:00Z", "Engineer@example.com", "5c4f0e3a9b2d1e07"},
                       {"7c9e6679-7425-40de-944b-e07fc1f90ae7", "", "2015-07-15T13:12:42Z", "dev", "", "", "", "",
                        "", {}, "", "", ""}});
        return e;
      },
      [](DbEntity& e) {
        auto& r = As<bcf::BcfTopicRecords>(e);
        // A copy of the list, which goes back as a whole through SetRecords. The added record has
        // a status with a space in it and, apart from its first two members, nothing.
        auto records = r.Records();
        records.push_back({"5019d939-62a4-45d9-b205-fab602c98fe8", "Finished status", "", "", "", "", "", "", "", {}, "", "", ""});
        r.SetRecords(records);
      },
      {}};

  samples[std::string(ed::MarkerManagement::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::MarkerManagement>();
        tools::MarkerManagementInfos infos;
        // Two tabs stand under one classification and an empty tab name under another, so both
        // levels of nesting hold more than one shape.
        infos.AddMarker("Design review", "Level 1", {0, 12});
        infos.AddMarker("Design review", "Level 2", {0, 13});
        infos.AddMarker("Site", "", {2, 5});
        e->SetInfos(infos);
        return e;
      },
      [](DbEntity& e) {
        auto& m = As<ed::MarkerManagement>(e);
        tools::MarkerManagementInfos infos = m.Infos();
        // Uses a classification and tab that the filled entity already has, so the change lies
        // deep inside the nested lists, beside the marker {0, 12}.
        infos.AddMarker("Design review", "Level 1", {0, 99});
        m.SetInfos(infos);
      },
      {}};

  samples[std::string(ed::Layer::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::Layer>();
        e->SetName("Supply air duct");
        e->SetOldName("SA duct");
        e->SetPenColor(4);
        e->SetPenWidth(-2);
        e->SetPenPattern(103);
        e->SetCGColor(0xFFEEDDCCu);
        e->SetPurposeID(11);
        e->SetPartsSubSetID(12);
        e->SetSinglePenWidth(3);
        e->SetSinglePenPattern(5);
        e->SetCategory(ed::Layer::LayerCategory::Purpose);
        // The call with one argument and the calls with a key are separate overloads. The entry
        // named Empty has an empty value, which is not the same as having no entry.
        e->SetGroupName("Air conditioning");
        e->SetGroupName("System", "SA-1");
        e->SetGroupName("Empty", "");
        e->SetFilename("building.plinth");
        e->SetSearchPoint(true);
        e->SetHideOfCreateLayout(true);
        e->SetUseNotSearchColor(true);
        e->SetNotSearchColor(250);
        return e;
      },
      [](DbEntity& e) {
        // Adds a key to the group names and replaces a plain field, so a clone that shares either
        // with its source is found out.
        As<ed::Layer>(e).SetGroupName("Zone", "North");
        As<ed::Layer>(e).SetPenColor(9);
      },
      {}};

  samples[std::string(ed::LayerFolder::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::LayerFolder>();
        e->SetName("Mechanical");
        return e;
      },
      [](DbEntity& e) { As<ed::LayerFolder>(e).SetName("Plumbing"); }, {}};

  // A group holds nothing of its own to fill; the change is one the base keeps (a linkage
  // item), which a clone must not share.
  samples[std::string(ed::Group::TypeKey)] = {
      [] { return std::make_unique<ed::Group>(); }, [](DbEntity& e) { e.AddLinkageItem("Member", 5u); }, {}};

  samples[std::string(ed::LayerMask::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::LayerMask>();
        // The three masks hold different IDs or flags: display 3 and locked 4, print 3 under key
        // 2, and display 9. Two masks that change places therefore do not look alike.
        drawing::Mask mask;
        mask.SetDisplay(3, false);
        mask.SetLocked(4, true);
        e->SetMask(mask);
        drawing::ExternalMask external;
        external.GetMask(2).SetPrint(3, false);
        e->SetExternalMask(external);
        drawing::Mask groups;
        groups.SetDisplay(9, false);
        e->SetExternalGroupMask(groups);
        drawing::Opacities opacities;
        opacities.Set(3, 40);
        e->SetOpacities(opacities);
        drawing::ExternalOpacities externalOpacities;
        // An opacity of 0 is a set value: code that treats zero as unset would drop this entry.
        externalOpacities.Set(2, 5, 0);
        e->SetExternalOpacities(externalOpacities);
        return e;
      },
      [](DbEntity& e) {
        drawing::Mask groups = As<ed::LayerMask>(e).ExternalGroupMask();
        groups.SetLocked(10, true);
        As<ed::LayerMask>(e).SetExternalGroupMask(groups);
      },
      {}};

  samples[std::string(ed::Viewport::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::Viewport>();
        // The last-lock fields have no setters: they come in through a read.
        tools::Dictionary stored;
        // Read comes before the setters below, so whatever a read does to fields missing from this
        // small dictionary, the setters have the last word.
        tools::DictionaryWriter w(stored);
        w.WriteDouble("LastLockScale", 0.02);
        w.WriteDouble("LastLockViewDirection", 30.0);
        w.WriteDouble("LastLockViewElevation", 45.0);
        w.WriteDouble("LastLockViewRotate", 5.0);
        w.WritePoint("LastLockCenter", {1, 2, 3});
        w.WriteByte("Bits", 0x08);  // architecture base lines: read-only otherwise
        tools::DictionaryReader r(stored);
        e->Read(r);
        e->SetLayoutID(7);
        e->SetName("Plan 1F");
        // Taken as left, top, width and height, this spans x 10 to 210 and y 20 to 120. The clip
        // polygon below touches all four sides of it, and both hollow ranges lie within: the first
        // covers x 20 to 60 and y 30 to 50.
        e->SetRange({10, 20, 200, 100});
        e->SetMarginLeft(1.5f);
        e->SetMarginTop(-2);
        e->SetMarginRight(3);
        e->SetMarginBottom(4);
        e->SetView({90, 30, 10});
        e->SetScale(0.01);
        e->SetOffset({5, 6, 0});
        e->SetSavedOffset({7, 8, 0});
        e->SetGridPitchPaperMode(true);
        e->SetGridPitch(5);
        e->SetGridOrigin({100, 200, 0});
        e->SetEnabledGrid(true);
        e->SetEnabledPlanBasePoint(true);
        e->SetEnabledFloorHeightLine(true);
        // The second name contains a comma and is therefore quoted; by the usual comma-separated
        // rules the text stands for two names, not three.
        e->SetReferenceViewportNames("A,\"B, C\"");
        std::vector<math::PointF> polygon{{10, 20}, {210, 20}, {110, 120}};
        e->SetPolygonClip(&polygon);
        drawing::Mask mask;
        mask.SetDisplay(3, false);
        e->SetLayerMask(mask);
        drawing::ExternalMask externalMask;
        externalMask.GetMask(2).SetLocked(4, true);
        e->SetExternalLayerMask(externalMask);
        drawing::Mask groups;
        groups.SetPrint(9, false);
        e->SetExternalGroupMask(groups);
        drawing::PrintDesigns designs;
        designs.Set(3, {false, 1, 2, 3});
        e->SetLayerPrintDesigns(designs);
        drawing::ExternalPrintDesigns externalDesigns;
        externalDesigns.Set(2, 5, {true, 4, 0, 0});
        e->SetExternalLayerPrintDesigns(externalDesigns);
        e->SetMaskedFloors(3, {"1F", "2F"});
        drawing::ExternalFloorMask externalFloors;
        externalFloors.Set(2, 6, {"RF"});
        e->SetExternalFloorMask(externalFloors);
        drawing::FloorMask groupFloors;
        groupFloors.Set(8, {"B1"});
        e->SetExternalGroupFloorMask(groupFloors);
        drawing::ExternalDoubleSingleStatus status;
        status.Set({2, 40}, drawing::DoubleSingleStatus::Single);
        e->SetExternalDoubleSingleStatus(status);
        const drawing::ViewportClip clip(math::Box({0, 0, 0}, {1000, 2000, 3000}));
        e->SetClip(&clip);
        // The four ID lists do not overlap, neither the hidden with the shown nor the plain with
        // the external ones, so a mix-up changes the result.
        const tools::UInt32Collection hide{11, 12};
        e->SetHideEntityIDs(&hide);
        const tools::UInt32Collection show{13};
        e->SetShowEntityIDs(&show);
        const tools::EntityKeySet hideExternal{{2, 41}, {3, 1}};
        e->SetHideExternalEntityIDs(&hideExternal);
        const tools::EntityKeySet showExternal{{2, 42}};
        e->SetShowExternalEntityIDs(&showExternal);
        const tools::UInt32Collection marks{21};
        e->SetSectionViewMarkIDs(&marks);
        e->SetPointReviseOnPaper(true);
        e->SetPointReviseBaseAngle(12.5);
        e->SetLock(true);
        e->SetNonBackground(true);
        e->SetAutoHiddenLine(true);
        tools::AutoHiddenLineSettings settings;
        settings.DrawHiddenLines = true;
        settings.Tolerance = 2.5;
        e->SetAutoHiddenLineSettings(&settings);
        e->SetSortNo(4);
        e->SetBaseAlignment(ed::Viewport::Alignment::RightTop);
        e->SetEnablePrint(true);
        e->SetFramePenColor(3);
        e->SetFramePenWidth(5);
        e->SetFramePenPattern(2);
        e->SetEnableViewportNamePrint(true);
        e->SetViewportNamePrint(ed::ViewportNamePrintType::ViewportName);
        e->SetViewportNamePosition(primitives::TextAlignment::RightBottom);
        e->SetViewportNameColor(2);
        e->SetViewportNameFontName("Meiryo");
        e->SetViewportNameSize(3.5);
        e->SetViewportNameFontRatio(90.0);
        e->SetViewportNameBold(true);
        e->SetViewportNameItalic(true);
        e->SetViewportNameDecoration(primitives::TextDecoration::Box);
        e->SetViewportNameMargin(1.25);
        std::vector<math::RectangleF> hollows{{20, 30, 40, 20}, {150, 60, 30, 30}};
        e->SetHollowRangeList(&hollows);
        return e;
      },
      [](DbEntity& e) {
        auto& v = As<ed::Viewport>(e);
        v.SetScale(0.02);
        const tools::UInt32Collection hide{99};
        v.SetHideEntityIDs(&hide);
        std::vector<math::RectangleF> hollows{{60, 60, 10, 10}};
        v.SetHollowRangeList(&hollows);
      },
      // A read always brings hidden-line and label settings, at their defaults when absent.
      [](DbEntity& a, DbEntity& b) {
        // These are copies of the data, so evening them out below leaves both entities untouched.
        ed::ViewportData x = As<ed::Viewport>(a).Data();
        ed::ViewportData y = As<ed::Viewport>(b).Data();
        for (ed::ViewportData* z : {&x, &y}) {
          if (!z->autoHiddenLineSettings) z->autoHiddenLineSettings.emplace();
          // The flag is set on both sides, so it takes no part in the comparison; hidden-line
          // settings missing on either side count as defaults.
          z->autoHiddenLineSettingsStored = true;
        }
        // Only the first entity, the one as filled, gets default label data. The second came from
        // a read and has to bring its own, so a read that leaves it out fails the comparison.
        if (!x.printViewportNameData) x.printViewportNameData.emplace();
        return x == y;
      }};
  samples[std::string(ed::SectionViewMark::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::SectionViewMark>();
        e->SetBasePoint({4000.5, 6000.0, 12.0});
        // A unit vector, as 0.6 * 0.6 + 0.8 * 0.8 = 1, so normalizing it would change nothing
        // beyond rounding.
        e->SetVector({0.6, 0.8, 0.0});
        e->SetDistanceOfHorizon(9000.25);
        e->SetDistanceOfVertical(3200.0);
        e->SetMarkLength(10.5);
        e->SetMarkArrowW(2.5);
        e->SetMarkArrowL(4.25);
        e->SetPenColor(3);
        e->SetPenWidth(-2);
        e->SetPenPattern(104);
        e->SetTextFamilyName("MS Gothic");
        e->SetTextSize(3.5);
        e->SetTextMagnification(0.75);
        e->SetTextSpace(0.125);
        e->SetTextBold(true);
        e->SetTextItalic(true);
        e->SetTextBackground(true);
        e->SetTextType(ed::SectionViewMark::DrawingType::Rotated);
        e->SetTextAngle(30.5);
        e->SetTargetViewportID(17);
        e->SetTargetViewportName("Section A-A");
        // A typed text, so that the stored text key is not empty.
        e->SetTextString("B-B");
        // The four maps have different key sets: 21 and 22, then 21, then 22, then 21 and 23.
        // Exchanging L with R, or mark with text, therefore shows. The entry for 23 has a zero
        // offset and is still an entry.
        e->SetMarkOffsetsL({{21, {150.0, -20.5}}, {22, {0.0, 300.0}}});
        e->SetMarkOffsetsR({{21, {-75.25, 0.0}}});
        e->SetTextOffsetsL({{22, {4.5, 16.0}}});
        e->SetTextOffsetsR({{21, {-3.0, 12.5}}, {23, {0.0, 0.0}}});
        return e;
      },
      [](DbEntity& e) {
        auto& m = As<ed::SectionViewMark>(e);
        auto offsets = m.TextOffsetsL();
        // Inserts key 30 beside the existing 22, because operator[] creates an entry for a key
        // that is not there yet.
        offsets[30] = {1.0, 2.0};
        m.SetTextOffsetsL(offsets);
        m.SetTargetViewportName("Section C-D");
      },
      {}};

  samples[std::string(ed::Layout::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::Layout>();
        e->SetName("Level 1 plan");
        e->SetPaperSize({420, 297});
        e->SetPrintMark(2);
        e->SetTabColor(0x3366cc);
        e->SetTabGroup("Plans");
        e->SetTabHide(true);
        drawing::Mask m;
        m.SetDisplay(4, false);
        e->SetLayerMask(m);
        drawing::ExternalMask x;
        x.GetMask(2).SetLocked(7, true);
        e->SetExternalLayerMask(x);
        drawing::Mask g;
        g.SetDisplay(1, false);
        e->SetExternalGroupMask(g);
        drawing::PrintDesigns p;
        p.Set(4, {false, 3, 2, 1});
        e->SetLayerPrintDesigns(&p);
        drawing::ExternalPrintDesigns xp;
        xp.Set(2, 7, {true, 5, 0, 0});
        e->SetExternalLayerPrintDesigns(&xp);
        const tools::CustomProperties values{{"Drawing number", "M-101"}, {"Checked", ""}};
        e->SetDrawingInfoProperty(&values);
        return e;
      },
      [](DbEntity& e) {
        auto& l = As<ed::Layout>(e);
        l.SetPaperWidth(594);
        // Starting from the current mask keeps the entry for ID 4; a new mask would hold 9 alone.
        drawing::Mask m = l.LayerMask();
        m.SetDisplay(9, false);
        l.SetLayerMask(m);
        // The new map lacks the key Checked, so the change covers a removed key as well as a
        // changed value.
        const tools::CustomProperties values{{"Drawing number", "M-102"}};
        l.SetDrawingInfoProperty(&values);
      },
      {}};

  samples[std::string(ed::LayoutOrder::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::LayoutOrder>();
        // The IDs are neither ascending nor descending, so a container that sorts them would lose
        // the order. The group names likewise hold an empty one in the middle, which must keep its
        // place.
        e->SetOrder({12, 4, 9});
        e->SetGroupOrder({"Plans", "", "Sections"});
        return e;
      },
      [](DbEntity& e) { As<ed::LayoutOrder>(e).SetOrder({4}); },
      // A read always yields the two arrays, empty when absent.
      [](DbEntity& a, DbEntity& b) {
        auto& x = As<ed::LayoutOrder>(a);
        auto& y = As<ed::LayoutOrder>(b);
        return x.Order() == y.Order() && x.GroupOrder() == y.GroupOrder();
      }};

  return samples;
}

}  // namespace

// Returns null for a type key without a sample, so callers have to check the result.
const ContractSample* FindContractSample(std::string_view typeKey) {
  // Built once, on the first call, with the initialization guarded by the language against
  // concurrent callers. The map is const and lives until the program ends, so the returned
  // pointers stay valid between calls.
  static const auto samples = BuildSamples();
  auto it = samples.find(typeKey);
  return it == samples.end() ? nullptr : &it->second;
}

}  // namespace plinth::test

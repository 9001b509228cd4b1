#include "tests/support/ContractSamples.h"

#include <map>
#include <string>

#include "plinth/layers/Group.h"
#include "plinth/layers/Layer.h"
#include "plinth/layers/LayerFolder.h"
#include "plinth/layers/LayerMask.h"
#include "plinth/markers/Marker.h"
#include "plinth/markers/MarkerManagement.h"
#include "plinth/section_marks/SectionViewMark.h"
#include "plinth/settings/ArchitectureBaseLine.h"
#include "plinth/settings/CustomPatterns.h"
#include "plinth/settings/CustomPropertySettings.h"
#include "plinth/settings/ExternalPropertySettings.h"
#include "plinth/settings/FloorHeight.h"
#include "plinth/settings/SystematicOrder.h"

namespace plinth::test {

namespace {

namespace ed = entities::drawing;
using databases::DbEntity;

template <class T>
T& As(DbEntity& e) {
  return dynamic_cast<T&>(e);
}

std::map<std::string, ContractSample, std::less<>> BuildSamples() {
  std::map<std::string, ContractSample, std::less<>> samples;

  samples[std::string(ed::FloorHeight::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::FloorHeight>();
        tools::FloorHeightSetting s;
        s.AddFloor("1F", 0.0, 3800.5);
        s.AddFloor("2F", 3800.5, 3500.0);
        e->SetSetting(s);
        return e;
      },
      [](DbEntity& e) {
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
        e->Add("Dot", {0.1f, 0.7f});
        e->Add("Dash", {5.0f, 1.25f, 0.3333333f});
        return e;
      },
      [](DbEntity& e) { As<ed::CustomPatterns>(e).Add("Extra", {2.0f}); }, {}};

  samples[std::string(ed::CustomPropertySettings::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::CustomPropertySettings>();
        tools::CustomPropertySettings custom;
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

  samples[std::string(ed::ExternalPropertySettings::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::ExternalPropertySettings>();
        tools::ExternalPropertySettings settings;
        settings.Version = 1;
        settings.Add({"Equipment list", "C:/lists/equipment.csv", {"Tag", ""}, {"Maker", "Model"}});
        settings.Add({"", "", {}, {}});
        e->SetExternalPropertySettings(settings);
        tools::ExternalPropertyData data;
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
        e->AddExternalTargetEntity({3, 41});
        e->AddExternalTargetEntity({4, 9});
        tools::MarkerComment c;
        c.Guid = "c-1";
        c.DateTime = {2024, 3, 5, 14, 7, 9};
        c.Author = "K. Ito";
        c.Condition = ed::Marker::ConditionTypes::Open;
        c.CommentText = "Beam depth 900";
        e->AddComment(c);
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

  samples[std::string(ed::MarkerManagement::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::MarkerManagement>();
        tools::MarkerManagementInfos infos;
        infos.AddMarker("Design review", "Level 1", {0, 12});
        infos.AddMarker("Design review", "Level 2", {0, 13});
        infos.AddMarker("Site", "", {2, 5});
        e->SetInfos(infos);
        return e;
      },
      [](DbEntity& e) {
        auto& m = As<ed::MarkerManagement>(e);
        tools::MarkerManagementInfos infos = m.Infos();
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

  // A group holds nothing of its own to fill or change.
  samples[std::string(ed::Group::TypeKey)] = {[] { return std::make_unique<ed::Group>(); }, {}, {}};

  samples[std::string(ed::LayerMask::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::LayerMask>();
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

  samples[std::string(ed::SectionViewMark::TypeKey)] = {
      [] {
        auto e = std::make_unique<ed::SectionViewMark>();
        e->SetBasePoint({4000.5, 6000.0, 12.0});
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
        e->SetMarkOffsetsL({{21, {150.0, -20.5}}, {22, {0.0, 300.0}}});
        e->SetMarkOffsetsR({{21, {-75.25, 0.0}}});
        e->SetTextOffsetsL({{22, {4.5, 16.0}}});
        e->SetTextOffsetsR({{21, {-3.0, 12.5}}, {23, {0.0, 0.0}}});
        return e;
      },
      [](DbEntity& e) {
        auto& m = As<ed::SectionViewMark>(e);
        auto offsets = m.TextOffsetsL();
        offsets[30] = {1.0, 2.0};
        m.SetTextOffsetsL(offsets);
        m.SetTargetViewportName("Section C-D");
      },
      {}};

  return samples;
}

}  // namespace

const ContractSample* FindContractSample(std::string_view typeKey) {
  static const auto samples = BuildSamples();
  auto it = samples.find(typeKey);
  return it == samples.end() ? nullptr : &it->second;
}

}  // namespace plinth::test

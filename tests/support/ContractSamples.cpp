#include "tests/support/ContractSamples.h"

#include <map>
#include <string>

#include "settings/ArchitectureBaseLine.h"
#include "settings/CustomPatterns.h"
#include "settings/FloorHeight.h"
#include "settings/SystematicOrder.h"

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

  return samples;
}

}  // namespace

const ContractSample* FindContractSample(std::string_view typeKey) {
  static const auto samples = BuildSamples();
  auto it = samples.find(typeKey);
  return it == samples.end() ? nullptr : &it->second;
}

}  // namespace plinth::test

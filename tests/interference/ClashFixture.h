/*
 * Gives interference tests a drawing that they fill with layers and runs, check, and then edit.
 * Add and its wrappers hand the entity to the database, end the step and return a reference to it.
 * Check runs the interference check and turns the created IDs into pointers, while Move edits a
 * run inside a step of its own. Written and ReadBack carry an entity through a dictionary without
 * a file.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/model/ClashModel.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/interference/Interference.h"
#include "plinth/interference/InterferenceCheck.h"
#include "plinth/layers/Layer.h"

namespace plinth::test {

namespace ed = entities::drawing;
using math::Point;

// A drawing with the interference panel shown and helpers that add model entities, each
// as a finished step.
struct ClashDrawing {
  databases::Database db;
  // Must stay below db: members are initialised in declaration order, and this one calls into db.
  drawing::InterferencePanel& panel = db.OpenInterferencePanel();

  template <class T>
  T& Add(std::unique_ptr<T> entity) {
    // Taken before the move, which leaves the pointer empty.
    T& ref = *entity;
    db.Add(std::move(entity));
    db.EndStep();
    return ref;
  }

  template <class T>
  T& AddRun(Point a, Point b, double width, double height = 0.0, double clearance = 0.0,
            std::uint32_t layerID = 0) {
    auto e = std::make_unique<T>();
    e->SetBasePoint(a);
    e->SetEndPoint(b);
    e->SetWidth(width);
    e->SetHeight(height);
    e->SetClearance(clearance);
    e->SetLayerID(layerID);
    return Add(std::move(e));
  }

  entities::Pipe& AddPipe(Point a, Point b, double diameter, double clearance = 0.0,
                          std::uint32_t layerID = 0) {
    return AddRun<entities::Pipe>(a, b, diameter, 0.0, clearance, layerID);
  }

  ed::Layer& AddLayer(const std::string& name) {
    auto layer = std::make_unique<ed::Layer>();
    layer->SetName_NoBackup(name);
    return Add(std::move(layer));
  }

  // Runs the check as the host does and answers the new results.
  std::vector<ed::Interference*> Check(const ed::InterferenceCheckOptions& options = {}) {
    std::vector<ed::Interference*> out;
    for (std::uint32_t id : ed::RunInterferenceCheck(db, options).Created)
      out.push_back(dynamic_cast<ed::Interference*>(db.FindEntity(id)));
    return out;
  }

  // Looks the ID up afresh and gives null once the result is deleted.
  ed::Interference* Result(std::uint32_t id) const { return dynamic_cast<ed::Interference*>(db.FindEntity(id)); }

  // Moves a run as one user command.
  void Move(entities::StraightRun& run, Point by) {
    db.BeginStep("Move");
    run.Move(by);
    db.EndStep();
  }
};

// Lets TEST_F bodies use the drawing's members directly.
struct ClashFixture : ::testing::Test, ClashDrawing {};

inline tools::Dictionary Written(databases::DbEntity& e) {
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  e.Write(w);
  return d;
}

template <class T>
std::unique_ptr<T> ReadBack(const tools::Dictionary& d) {
  auto e = std::make_unique<T>();
  tools::DictionaryReader r(d);
  e->Read(r);
  return e;
}

}  // namespace plinth::test

/*
 * Gives the viewport tests one known viewport, a database to put it in and plain values to
 * compare. A test hands a Sample to Add, gets back a reference to the same object inside the
 * database, changes it, and then looks at the host's side through RecordOf or Requested. Written
 * and ReadBack take an entity through a dictionary and back without a file.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plinth/host/databases/Database.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/viewports/Viewport.h"

namespace plinth::test {

namespace ed = entities::drawing;

// A database holding viewports, with helpers to add them as finished steps and to read
// the requests made since.
struct ViewportFixture : ::testing::Test {
  databases::Database db;

  // A viewport on layout 1 with a 200 x 100 frame at (10, 20), scale 1/100, offset (10, 20).
  static std::unique_ptr<ed::Viewport> Sample(std::uint32_t layoutID = 1) {
    auto v = std::make_unique<ed::Viewport>();
    v->SetLayoutID(layoutID);
    v->SetName("Plan");
    v->SetRange({10, 20, 200, 100});
    v->SetScale(0.01);
    v->SetOffset({10, 20, 0});
    return v;
  }

  // The reference is taken before the move, since v is null afterwards. EndStep closes the step,
  // so a later Undo takes back only what the test itself did.
  ed::Viewport& Add(std::unique_ptr<ed::Viewport> v = Sample()) {
    ed::Viewport& ref = *v;
    db.Add(std::move(v));
    db.EndStep();
    db.Refresh();
    return ref;
  }

  // Call it only for a viewport that is in the database: EXPECT_NE reports a missing record but
  // does not return.
  ed::Viewport::Record& RecordOf(const ed::Viewport& v) {
    ed::Viewport::Record* r = db.Viewports()[v.ID()];
    EXPECT_NE(r, nullptr);
    return *r;
  }

  // The pending requests as "Name(arg,arg)".
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    for (const auto& r : db.PendingRequests()) {
      std::string s = r.Name + "(";
      // The comma goes before each argument but the first, so 7 and 0 give "7,0".
      for (std::size_t i = 0; i < r.Arguments.size(); ++i) s += (i ? "," : "") + std::to_string(r.Arguments[i]);
      out.push_back(s + ")");
    }
    return out;
  }

  bool Requested(const std::string& request) const {
    const auto all = Requests();
    return std::find(all.begin(), all.end(), request) != all.end();
  }
};

inline tools::Dictionary Written(databases::DbEntity& e) {
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  e.Write(w);
  return d;
}

inline std::vector<std::string> KeysOf(const tools::Dictionary& d) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < d.Count(); ++i) keys.emplace_back(d.At(i).Key);
  return keys;
}

inline std::unique_ptr<ed::Viewport> ReadBack(const tools::Dictionary& d) {
  auto e = std::make_unique<ed::Viewport>();
  tools::DictionaryReader r(d);
  e->Read(r);
  return e;
}

}  // namespace plinth::test

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "plinth/host/databases/Database.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::test {

namespace ed = entities::drawing;

// A database for layout tests, with helpers to add entities as finished steps
// and to read the requests made since.
struct LayoutFixture : ::testing::Test {
  databases::Database db;

  template <class T> T &Add(std::unique_ptr<T> e = std::make_unique<T>()) {
    T &ref = *e;
    db.Add(std::move(e));
    db.EndStep();
    db.Refresh();
    return ref;
  }

  // A bare host layout record, as the host keeps one for a layout of another
  // kind.
  drawing::Layout &AddRecord(std::uint32_t id, const std::string &name,
                             const std::string &group = {}) {
    auto r = std::make_unique<drawing::Layout>(id);
    r->Name = name;
    r->TabGroup = group;
    return *db.Layouts().Add(std::move(r));
  }

  // The pending requests as "Name(arg,arg)".
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    for (const auto &r : db.PendingRequests()) {
      std::string s = r.Name + "(";
      for (std::size_t i = 0; i < r.Arguments.size(); ++i)
        s += (i ? "," : "") + std::to_string(r.Arguments[i]);
      out.push_back(s + ")");
    }
    return out;
  }
  std::size_t Count(const std::string &name) const {
    return db.RequestCount(name);
  }

  // The tab panel's layout IDs in tab order.
  std::vector<std::uint32_t> Tabs() const {
    std::vector<std::uint32_t> ids;
    for (const auto &tab : db.TabPanel().Tabs())
      ids.push_back(tab.LayoutID);
    return ids;
  }
};

inline tools::Dictionary Written(databases::DbEntity &e) {
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  e.Write(w);
  return d;
}

inline std::vector<std::string> KeysOf(const tools::Dictionary &d) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < d.Count(); ++i)
    keys.emplace_back(d.At(i).Key);
  return keys;
}

template <class T> std::unique_ptr<T> ReadBack(const tools::Dictionary &d) {
  auto e = std::make_unique<T>();
  tools::DictionaryReader r(d);
  e->Read(r);
  return e;
}

} // namespace plinth::test

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plinth/host/databases/Database.h"
#include "plinth/host/tools/DictionaryIO.h"

namespace plinth::test {

// A database with helpers to add entities as a finished step and read what was requested.
struct LayersFixture : ::testing::Test {
  databases::Database db;

  template <class T>
  T& Add(std::unique_ptr<T> entity = std::make_unique<T>()) {
    T& ref = *entity;
    db.Add(std::move(entity));
    db.EndStep();
    db.Refresh();
    return ref;
  }

  // Names of the pending refresh requests, in order.
  std::vector<std::string> Requests() const {
    std::vector<std::string> names;
    for (const auto& r : db.PendingRequests()) names.push_back(r.Name);
    return names;
  }
};

inline tools::Dictionary Written(databases::DbEntity& e) {
  tools::Dictionary d;
  tools::DictionaryWriter w(d);
  e.Write(w);
  return d;
}

// The keys of a dictionary in written order.
inline std::vector<std::string> KeysOf(const tools::Dictionary& d) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < d.Count(); ++i) keys.emplace_back(d.At(i).Key);
  return keys;
}

template <class T>
std::unique_ptr<T> ReadBack(const tools::Dictionary& d) {
  auto e = std::make_unique<T>();
  tools::DictionaryReader r(d);
  e->Read(r);
  return e;
}

}  // namespace plinth::test

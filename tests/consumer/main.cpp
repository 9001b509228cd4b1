// Makes the sample drawing with the tool's library, opens it through the library's entry
// point and checks that every entity came in as its own class. Exit status 0 when all is well.

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "host/math/Point.h"
#include "plinth/app/Cli.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/store/UnknownEntity.h"
#include "plinth/layers/Layer.h"
#include "plinth/library/Registration.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: consumer FOLDER\n";
    return 2;
  }
  const std::string path = std::string(argv[1]) + "/consumer.plinth";
  std::remove(path.c_str());
  std::istringstream in;
  std::ostringstream out, err;
  if (plinth::app::RunCli({"new", path}, in, out, err) != 0) {
    std::cerr << "consumer: new failed: " << err.str();
    return 1;
  }
  plinth::databases::Database db;
  const plinth::store::Result r = plinth::entities::drawing::OpenDrawing(path, db);
  if (!r.Ok) {
    std::cerr << "consumer: " << r.Message << "\n";
    return 1;
  }
  std::size_t unknown = 0;
  for (const plinth::databases::DbEntity* e : db.Entities())
    if (dynamic_cast<const plinth::store::UnknownEntity*>(e)) ++unknown;
  const auto layers = db.FindEntities<plinth::entities::drawing::Layer>();
  const consumer::Point own{static_cast<int>(db.Count()), static_cast<int>(layers.size())};
  std::cout << "consumer: " << own.x << " entities, " << own.y << " layers, " << unknown << " unknown\n";
  return unknown == 0 && own.x > 0 && own.y > 0 ? 0 : 1;
}

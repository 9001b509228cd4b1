// Writes a drawing of N real layers, for timing the tool on a large drawing:
//   plinth_make_layer_drawing FILE N [NEWER_KEYS]
// With NEWER_KEYS, every row also holds that many keys of a newer version.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/LayerDrawing.h"
#include "plinth/host/store/DrawingFile.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: plinth_make_layer_drawing FILE N [NEWER_KEYS]\n");
    return 2;
  }
  plinth::databases::Database db;
  plinth::bench::AddLayers(db, std::strtoul(argv[2], nullptr, 10),
                           argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 0);
  const auto r = plinth::store::SaveDrawing(db, argv[1]);
  if (!r.Ok) {
    std::fprintf(stderr, "%s\n", r.Message.c_str());
    return 1;
  }
  std::printf("made %s (%zu layers)\n", argv[1], db.Count());
  return 0;
}

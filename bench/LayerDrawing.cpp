/*
 * Fills a database with layers whose fields come from a pseudo-random sequence with a fixed start,
 * so equal arguments give equal layers.
 */
#include "bench/LayerDrawing.h"

#include <memory>
#include <string>

#include "plinth/host/tools/Dictionary.h"
#include "plinth/host/tools/DictionaryIO.h"
#include "plinth/layers/Layer.h"

namespace plinth::bench {

void AddLayers(databases::Database& db, std::size_t n, std::size_t newerKeys) {
  using entities::drawing::Layer;
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  const auto next = [&state] {
    // A linear congruential step modulo 2^64. The upper 31 bits are returned because the low bits
    // of such a generator repeat after short periods.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state >> 33);
  };
  for (std::size_t i = 0; i < n; ++i) {
    auto layer = std::make_unique<Layer>();
    layer->SetName("Layer " + std::to_string(i) + " " + std::string(next() % 20, 'x'));
    layer->SetPenColor(static_cast<std::int16_t>(next() % 256));
    layer->SetPenWidth(static_cast<std::int16_t>(next() % 8));
    layer->SetPenPattern(static_cast<std::int16_t>(next() % 12));
    layer->SetCGColor(next() & 0xFFFFFFu);
    switch (next() % 3) {
      case 0: layer->SetCategory(Layer::LayerCategory::Architecture); break;
      case 1: layer->SetCategory(Layer::LayerCategory::General); break;
      // About a third keep the category a new layer starts with.
      default: break;
    }
    if (next() % 3 == 0) {
      layer->SetGroupName("Group " + std::to_string(next() % 50));
      // Applies to half of the grouped layers, about a sixth of all.
      if (next() % 2) layer->SetGroupName("System", "SYS-" + std::to_string(next() % 100));
    }
    if (next() % 10 == 0) layer->SetFilename("building-" + std::to_string(next() % 9) + ".plinth");
    if (next() % 20 == 0) layer->SetOldName("Old " + std::to_string(i));
    layer->SetSearchPoint(next() % 2 == 0);
    layer->SetHideOfCreateLayout(next() % 5 == 0);
    if (newerKeys > 0) {
      tools::Dictionary newer;
      tools::DictionaryWriter w(newer);
      // Each key takes one draw whatever its kind, so a different newerKeys also changes the
      // values of the layers that follow.
      for (std::size_t k = 0; k < newerKeys; ++k) {
        const std::string key = "Layer.Newer" + std::to_string(k);
        if (k % 3 == 0) w.WriteString(key, "newer " + std::to_string(next() % 1000));
        else if (k % 3 == 1) w.WriteInt32(key, static_cast<std::int32_t>(next()));
        else w.WriteBoolean(key, next() % 2 == 0);
      }
      layer->KeepUnreadEntries(newer);
    }
    db.Add(std::move(layer));
  }
  // Comes after the last Add, so that it covers every layer.
  db.MarkSaved();
}

}  // namespace plinth::bench

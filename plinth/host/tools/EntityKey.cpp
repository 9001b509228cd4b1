#include "plinth/host/tools/EntityKey.h"

std::size_t std::hash<plinth::tools::EntityKey>::operator()(
    const plinth::tools::EntityKey& key) const noexcept {
  // Mixes both halves so that keys differing in either ID spread over the buckets.
  std::uint64_t x = key.FullID();
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return static_cast<std::size_t>(x);
}

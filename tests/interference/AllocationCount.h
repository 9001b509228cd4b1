#pragma once

#include <cstddef>

namespace plinth::test {

// How many times this program has called the global operator new so far.
std::size_t AllocationCount();

}  // namespace plinth::test

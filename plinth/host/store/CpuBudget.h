#pragma once

// How many threads the reading of a drawing may use: no more than the CPUs this process
// may run on. A process pinned to a few cores, or held to a CPU quota by its control
// group, gains nothing from more threads than that and loses to their switching.

#include <optional>
#include <string_view>

namespace plinth::store {

// The CPUs a cgroup v2 `cpu.max` file grants: "QUOTA PERIOD" in microseconds gives
// QUOTA / PERIOD rounded up (at least 1); "max PERIOD", or text that is not that form,
// gives nullopt (no limit known).
std::optional<unsigned> CpusOfQuota(std::string_view cpuMax);

// A thread count given by the user (the PLINTH_THREADS environment variable): a decimal
// number from 1 to 1024 with nothing else but surrounding blanks; nullopt otherwise.
std::optional<unsigned> ThreadsOfSetting(std::string_view text);

// The CPUs this process may use now: the smaller of its affinity mask and its cgroup's
// CPU quota, at least 1. PLINTH_THREADS, when it holds a valid count, answers instead.
unsigned UsableCpus();

}  // namespace plinth::store

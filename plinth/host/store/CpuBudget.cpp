/*
 * Settles on a thread count from up to three sources: a valid user setting ends the search,
 * otherwise the affinity mask gives a count that the cgroup quota can only lower. Each source
 * yields an optional, so a missing or malformed one drops out instead of failing the call. Nothing
 * is cached, so every call asks the environment and the system again.
 */
#include "plinth/host/store/CpuBudget.h"

#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <thread>

namespace plinth::store {

namespace {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A decimal number of at most 18 digits, nothing else.
std::optional<std::uint64_t> Decimal(std::string_view text) {
  // Eighteen digits keep the value below 10^18, so neither the loop here nor the rounding sum in
  // CpusOfQuota can overflow 64 bits.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::uint64_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(ch - '0');
  }
  return value;
}

// The CPUs of the process's affinity mask, or nullopt when it cannot be read.
std::optional<unsigned> AffinityCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Fails too when the kernel's mask is larger than the fixed-size set; UsableCpus then falls back
  // to the hardware count.
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return std::nullopt;
  const int count = CPU_COUNT(&set);
  if (count < 1) return std::nullopt;
  return static_cast<unsigned>(count);
}

// The quota of the cgroup this process belongs to (cgroup v2 only; the file is read from
// the unified hierarchy's mount as the process sees it).
std::optional<unsigned> QuotaCpus() {
  std::ifstream file("/sys/fs/cgroup/cpu.max");
  std::string line;
  if (!file || !std::getline(file, line)) return std::nullopt;
  return CpusOfQuota(line);
}

}  // namespace

std::optional<unsigned> CpusOfQuota(std::string_view cpuMax) {
  cpuMax = Trim(cpuMax);
  const std::size_t space = cpuMax.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view quotaText = cpuMax.substr(0, space);
  const std::string_view periodText = Trim(cpuMax.substr(space + 1));
  if (quotaText == "max") return std::nullopt;
  const std::optional<std::uint64_t> quota = Decimal(quotaText), period = Decimal(periodText);
  if (!quota || !period || *quota == 0 || *period == 0) return std::nullopt;
  // Rounds up: "150000 100000" gives 249999 / 100000 = 2, and "50000 100000" gives 1, not 0.
  const std::uint64_t cpus = (*quota + *period - 1) / *period;
  // Clamped before narrowing, since a huge quota over a tiny period would wrap.
  return static_cast<unsigned>(std::min<std::uint64_t>(cpus, std::numeric_limits<unsigned>::max()));
}

std::optional<unsigned> ThreadsOfSetting(std::string_view text) {
  const std::optional<std::uint64_t> value = Decimal(Trim(text));
  if (!value || *value < 1 || *value > 1024) return std::nullopt;
  return static_cast<unsigned>(*value);
}

unsigned UsableCpus() {
  if (const char* setting = std::getenv("PLINTH_THREADS"))
    if (const std::optional<unsigned> chosen = ThreadsOfSetting(setting)) return *chosen;
  const std::optional<unsigned> affinity = AffinityCpus();
  // hardware_concurrency may answer 0 when the count is unknown.
  unsigned cpus = affinity ? *affinity : std::max(1u, std::thread::hardware_concurrency());
  if (const std::optional<unsigned> quota = QuotaCpus()) cpus = std::min(cpus, *quota);
  return std::max(1u, cpus);
}

}  // namespace plinth::store

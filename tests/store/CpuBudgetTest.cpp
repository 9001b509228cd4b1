/*
 * Checks how the text of a CPU quota and of a thread setting becomes a count. Two tables call the
 * parsers directly, with nullopt for text that yields none; the last test goes through the process
 * environment, which it changes and then restores.
 */
#include "plinth/host/store/CpuBudget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace plinth::store {
namespace {

// A sign, an exponent or a third number voids the whole text; nothing is read up to the bad
// character.
TEST(CpuBudget, QuotaOfCpuMaxText) {
  const struct {
    const char* text;
    std::optional<unsigned> cpus;
  } cases[] = {
      {"max 100000\n", std::nullopt},  // no quota
      {"100000 100000\n", 1u},
      {"150000 100000\n", 2u},         // one and a half CPUs: two threads still run
      {"50000 100000", 1u},            // less than one: at least one
      {"800000 100000", 8u},
      {"1 1000000", 1u},
      {"  200000   100000  \n", 2u},
      {"", std::nullopt},
      {"100000", std::nullopt},        // no period
      {"0 100000", std::nullopt},
      {"100000 0", std::nullopt},
      {"-100000 100000", std::nullopt},
      {"100000 100000 7", std::nullopt},
      {"1e5 100000", std::nullopt},
      {"99999999999999999999 1", std::nullopt},  // past what the file can mean
  };
  for (const auto& c : cases) EXPECT_EQ(CpusOfQuota(c.text), c.cpus) << '"' << c.text << '"';
}

// 0 and 1025 give nullopt, not the nearest limit of 1 to 1024.
TEST(CpuBudget, ThreadSetting) {
  const struct {
    const char* text;
    std::optional<unsigned> threads;
  } cases[] = {
      {"1", 1u}, {"4", 4u}, {" 16\n", 16u}, {"1024", 1024u}, {"0", std::nullopt},
      {"1025", std::nullopt}, {"", std::nullopt}, {"four", std::nullopt}, {"-2", std::nullopt},
      {"3x", std::nullopt}, {"+3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ThreadsOfSetting(c.text), c.threads) << '"' << c.text << '"';
}

TEST(CpuBudget, SettingOverridesAndBadSettingIsIgnored) {
  const char* before = std::getenv("PLINTH_THREADS");
  // Copied because the environment calls below may invalidate the pointer from getenv.
  const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
  ::unsetenv("PLINTH_THREADS");
  // Taken with the variable unset, as the baseline that "lots" must fall back to.
  const unsigned machine = UsableCpus();
  EXPECT_GE(machine, 1u);
  ::setenv("PLINTH_THREADS", "3", 1);
  EXPECT_EQ(UsableCpus(), 3u);
  ::setenv("PLINTH_THREADS", "lots", 1);
  EXPECT_EQ(UsableCpus(), machine);
  // Reached even when a check fails, since EXPECT does not return early.
  if (kept)
    ::setenv("PLINTH_THREADS", kept->c_str(), 1);
  else
    ::unsetenv("PLINTH_THREADS");
}

}  // namespace
}  // namespace plinth::store

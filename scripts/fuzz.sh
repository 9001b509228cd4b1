#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a fixed time
# (seconds, default 25) from the seed corpus in tests/fuzz-corpus. The corpus in the
# repository is not changed: new inputs go to a working copy under the build folder.
#   scripts/fuzz.sh [SECONDS] [BUILD_DIR]
# Without BUILD_DIR the targets are configured and built alone into build-fuzz; with it, the
# folder must already be configured with clang and -DPLINTH_BUILD_FUZZ=ON (as .ci/run's
# sanitizer build is), and only the two targets are brought up to date there.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-25}
dir=${2:-}
if [ -z "$dir" ]; then
  dir=build-fuzz
  CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPLINTH_WARNINGS_AS_ERRORS=ON -DPLINTH_BUILD_FUZZ=ON -DPLINTH_BUILD_TESTS=OFF -DPLINTH_BUILD_BENCH=OFF >/dev/null
elif ! grep -q '^PLINTH_BUILD_FUZZ:BOOL=ON' "$dir/CMakeCache.txt" 2>/dev/null; then
  echo "fuzz: $dir is not configured with -DPLINTH_BUILD_FUZZ=ON and clang" >&2
  exit 2
fi
cmake --build "$dir" -j"$(nproc)" --target fuzz_dictionary fuzz_open_drawing fuzz_ifc_answer fuzz_stored_rows
for target in dictionary open_drawing ifc_answer stored_rows; do
  corpus=tests/fuzz-corpus/dictionary
  [ "$target" = open_drawing ] && corpus=tests/fuzz-corpus/drawing
  [ "$target" = ifc_answer ] && corpus=tests/fuzz-corpus/ifc-answer
  work=$dir/corpus-$target
  log=$dir/fuzz-$target.log
  mkdir -p "$work"
  cp -n "$corpus"/* "$work"/ 2>/dev/null || true
  echo "fuzzing $target for ${seconds}s"
  set +e
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir"/ "$work" >"$log" 2>&1
  status=$?
  set -e
  grep -E "stat::number_of_executed_units|ERROR|SUMMARY" "$log" || true
  if [ $status -ne 0 ]; then
    tail -60 "$log"
    exit $status
  fi
done

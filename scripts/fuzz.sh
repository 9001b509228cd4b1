#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) into build-fuzz and runs each for a
# fixed time (seconds, default 25) from the seed corpus in tests/fuzz-corpus. The corpus in
# the repository is not changed: new inputs go to a working copy under build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-25}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLINTH_BUILD_FUZZ=ON -DPLINTH_BUILD_TESTS=OFF -DPLINTH_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_dictionary fuzz_open_drawing
for target in dictionary open_drawing; do
  corpus=tests/fuzz-corpus/dictionary
  [ "$target" = open_drawing ] && corpus=tests/fuzz-corpus/drawing
  work=build-fuzz/corpus-$target
  log=build-fuzz/fuzz-$target.log
  mkdir -p "$work"
  cp -n "$corpus"/* "$work"/ 2>/dev/null || true
  echo "fuzzing $target for ${seconds}s"
  set +e
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/ "$work" >"$log" 2>&1
  status=$?
  set -e
  grep -E "stat::number_of_executed_units|ERROR|SUMMARY" "$log" || true
  if [ $status -ne 0 ]; then
    tail -60 "$log"
    exit $status
  fi
done

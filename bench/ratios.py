#!/usr/bin/env python3
"""Runs the store benchmarks and prints each figure against its raw SQLite counterpart.

    bench/ratios.py [BENCH_BINARY] [--repetitions N] [--filter REGEX]

Every benchmark runs N times, interleaved at random with the others, and the fastest run
counts: on a busy machine that is the figure least disturbed by other work.
"""
import argparse
import json
import subprocess
import sys

PAIRS = [
    ("SaveDrawing", "RawInsert", "save"),
    ("SaveInPlace", "RawInsert", "save in place"),
    ("OpenDrawing", "RawSelect", "open"),
    ("OpenOneThread", "RawSelect", "open, one thread"),
    ("OpenLazyFloor", "RawSelect", "lazy open floor"),
]
ALONE = [("SaveOneRow", "one-row save"), ("CloseDrawing", "close")]
KINDS = {"0": "bench entities", "1": "layers"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default="build/bench/plinth_bench")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--filter", default="BM_(Save|Raw|Open|Close)")
    args = parser.parse_args()
    out = subprocess.run(
        [args.binary, "--benchmark_format=json", "--benchmark_filter=" + args.filter,
         "--benchmark_repetitions=%d" % args.repetitions,
         "--benchmark_enable_random_interleaving=true"],
        check=True, capture_output=True, text=True).stdout
    best = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        # BM_Name/n:10000/layers:0/real_time
        parts = b["run_name"].split("/")
        name = parts[0][3:]
        n = parts[1].split(":")[1]
        kind = parts[2].split(":")[1]
        key = (name, n, kind)
        best[key] = min(best.get(key, float("inf")), b["real_time"])
    for n in ("10000", "100000"):
        for kind in ("0", "1"):
            print("%s %s:" % (n, KINDS[kind]))
            for ours, raw, label in PAIRS:
                a, r = best.get((ours, n, kind)), best.get((raw, n, kind))
                if a is None or r is None:
                    continue
                print("  %-18s %8.1f ms  / %8.1f ms  = %.2fx" % (label, a, r, a / r))
            for name, label in ALONE:
                a = best.get((name, n, kind))
                if a is not None:
                    print("  %-18s %8.1f ms" % (label, a))
    return 0


if __name__ == "__main__":
    sys.exit(main())

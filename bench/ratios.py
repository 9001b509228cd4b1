#!/usr/bin/env python3
"""Runs the store benchmarks and prints each figure against its raw SQLite counterpart.

    bench/ratios.py [BENCH_BINARY] [--repetitions N] [--filter REGEX]
    bench/ratios.py --tool [--build DIR] [--sizes N,...] [--cpu C] [--repetitions N]
    bench/ratios.py --viewports [--build DIR] [--repetitions N]

Every benchmark runs N times, interleaved at random with the others, and the fastest run
counts: on a busy machine that is the figure least disturbed by other work.

With --viewports, the open of 10,000 viewports (plinth_viewport_bench) is printed against
raw SQLite selecting the same rows, on the threads the open uses and on one thread.

With --tool, the command-line tool is timed on drawings of real layers (made in a
temporary folder) against the sqlite3 shell doing the same reads, both pinned to one CPU:
get of one parameter against the select of its row, layers against the shell reading
every row, info against the GROUP BY over the type keys. It also prints the memory per
entity, at its peak during the open and after it, against the stored row
(plinth_open_memory), also on a drawing whose rows hold keys of a newer version, which
the open keeps unread. Wall and CPU time are both printed: on a shared machine the CPU
time is the steadier of the two.
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

PAIRS = [
    ("SaveDrawing", "RawInsert", "save"),
    ("SaveInPlace", "RawInsert", "save in place"),
    ("OpenDrawing", "RawSelect", "open"),
    ("OpenOneThread", "RawSelect", "open, one thread"),
    ("OpenLazyFloor", "RawSelect", "lazy open floor"),
]
ALONE = [("SaveOneRow", "one-row save"), ("CloseDrawing", "close")]
KINDS = {"0": "bench entities", "1": "layers"}
# Keys of a newer version in every row of the second drawing --tool measures memory on.
NEWER_KEYS = 6


def timed(command):
    """Wall and CPU (user + system) milliseconds of one run of `command`."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = (time.perf_counter() - start) * 1000
    if status != 0:
        raise SystemExit("failed: " + " ".join(command))
    return wall, (usage.ru_utime + usage.ru_stime) * 1000


def tool_ratios(args):
    tool = os.path.join(args.build, "bin", "plinth-drawing")
    make = os.path.join(args.build, "bench", "plinth_make_layer_drawing")
    memory = os.path.join(args.build, "bench", "plinth_open_memory")
    shell = shutil.which("sqlite3")
    if not shell:
        raise SystemExit("the sqlite3 shell is needed (apt-get install sqlite3)")
    pin = ["taskset", "-c", str(args.cpu)] if shutil.which("taskset") else []
    folder = tempfile.mkdtemp(prefix="plinth-ratios-")
    try:
        for n in [int(x) for x in args.sizes.split(",")]:
            path = os.path.join(folder, "layers-%d.plinth" % n)
            subprocess.run([make, path, str(n)], check=True, stdout=subprocess.DEVNULL)
            row = str(n // 2)
            pairs = [
                ("get", [tool, "get", path, row, "Name"],
                 [shell, path, "SELECT data FROM entities WHERE id = %s" % row], "one-row select"),
                ("layers", [tool, "layers", path],
                 [shell, path, "SELECT id, type, data FROM entities"], "every row"),
                ("info", [tool, "info", path],
                 [shell, path, "SELECT type, count(*) FROM entities GROUP BY type"], "GROUP BY type"),
            ]
            runs = [(label, side, pin + cmd) for label, ours, raw, _ in pairs
                    for side, cmd in (("ours", ours), ("raw", raw))] * args.repetitions
            random.shuffle(runs)
            best = {}
            for label, side, cmd in runs:
                wall, cpu = timed(cmd)
                old = best.get((label, side), (float("inf"), float("inf")))
                best[(label, side)] = (min(old[0], wall), min(old[1], cpu))
            print("%d layers, one CPU (wall / CPU, fastest of %d):" % (n, args.repetitions))
            for label, _, _, what in pairs:
                (ow, oc), (rw, rc) = best[(label, "ours")], best[(label, "raw")]
                print("  %-7s %8.1f / %8.1f ms  vs %-14s %8.1f / %8.1f ms  = %.2fx / %.2fx"
                      % (label, ow, oc, what, rw, rc, ow / rw, oc / rc))
            newer = os.path.join(folder, "layers-%d-newer.plinth" % n)
            subprocess.run([make, newer, str(n), str(NEWER_KEYS)], check=True, stdout=subprocess.DEVNULL)
            for label, drawing in (("", path), (", %d keys of a newer version kept" % NEWER_KEYS, newer)):
                out = subprocess.run(pin + [memory, drawing], check=True, capture_output=True,
                                     text=True).stdout
                m = json.loads(out)
                print("  memory per entity%s: peak %.0f B, after open %.0f B; stored row %.0f B "
                      "(file %.0f B per row): %.2fx / %.2fx"
                      % (label, m["peak_per_entity"], m["after_open_per_entity"], m["stored_row"],
                         m["file_per_row"], m["peak_per_entity"] / m["stored_row"],
                         m["after_open_per_entity"] / m["stored_row"]))
            os.remove(newer)
    finally:
        shutil.rmtree(folder)
    return 0


VIEWPORT_PAIRS = [
    ("ViewportOpen", "ViewportRawSelectThreads", "open, same threads"),
    ("ViewportOpenOneThread", "ViewportRawSelect", "open, one thread"),
]


def viewport_ratios(args):
    binary = os.path.join(args.build, "bench", "plinth_viewport_bench")
    out = subprocess.run(
        [binary, "--benchmark_format=json", "--benchmark_filter=BM_Viewport(Open|RawSelect)",
         "--benchmark_repetitions=%d" % args.repetitions,
         "--benchmark_enable_random_interleaving=true"],
        check=True, capture_output=True, text=True).stdout
    best, threads = {}, None
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b["run_name"].split("/")[0][3:]  # BM_ViewportOpen/real_time
        best[name] = min(best.get(name, float("inf")), b["real_time"])
        threads = b.get("open_threads", threads)
    print("10000 viewports (fastest of %d; the open's threads: %s):"
          % (args.repetitions, "?" if threads is None else "%d" % threads))
    for ours, raw, label in VIEWPORT_PAIRS:
        a, r = best.get(ours), best.get(raw)
        if a is not None and r is not None:
            print("  %-18s %8.1f ms  / %8.1f ms  = %.2fx" % (label, a, r, a / r))
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default="build/bench/plinth_bench")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--filter", default="BM_(Save|Raw|Open|Close)")
    parser.add_argument("--tool", action="store_true", help="time the tool against the sqlite3 shell")
    parser.add_argument("--viewports", action="store_true", help="the viewport open against raw SQLite")
    parser.add_argument("--build", default="build")
    parser.add_argument("--sizes", default="100000,1000000")
    parser.add_argument("--cpu", type=int, default=0, help="the CPU the --tool runs are pinned to")
    args = parser.parse_args()
    if args.tool:
        return tool_ratios(args)
    if args.viewports:
        return viewport_ratios(args)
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

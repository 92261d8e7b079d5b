#!/usr/bin/env python3
"""Runs the same benchmarks of several builds side by side: alternating, round after round, on one
pinned core, and prints the median over the rounds of every counter asked for.

    bench/compare.py --filter 'BM_PlayFrameFull/pools:1/' --rounds 3 --cpu 7 \\
        --counters median_us,p99_us,cpu_p99_us,draw_median_us \\
        before=/path/a/BM_PlayFrameFull after=build/release/BM_PlayFrameFull

A counter a build does not report shows as "-". "real_time" and "cpu_time" are Google Benchmark's
own per-iteration times. The last column divides the last build's figure by the first's.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys


def run(binary, args, cpu, env):
    command = ["taskset", "-c", str(cpu), binary, "--benchmark_format=json"] + args
    out = subprocess.run(command, capture_output=True, text=True, env=env, check=False)
    if out.returncode != 0:
        sys.exit(f"{binary} failed:\n{out.stderr[-2000:]}")
    return json.loads(out.stdout)["benchmarks"]


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("--filter", required=True)
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--cpu", type=int, default=7)
    p.add_argument("--min-time", default="")
    p.add_argument("--counters", default="real_time")
    p.add_argument("--env", action="append", default=[], help="NAME=value for every run")
    p.add_argument("builds", nargs="+", help="label=path of a benchmark binary")
    a = p.parse_args()

    env = dict(os.environ)
    for e in a.env:
        name, _, value = e.partition("=")
        env[name] = value
    builds = [b.split("=", 1) for b in a.builds]
    args = ["--benchmark_filter=" + a.filter]
    if a.min_time:
        args.append("--benchmark_min_time=" + a.min_time)
    counters = a.counters.split(",")

    # figures[benchmark][counter][label] = one value per round
    figures = {}
    order = []
    for r in range(a.rounds):
        for label, binary in builds:
            for b in run(binary, args, a.cpu, env):
                if b.get("run_type") == "aggregate":
                    continue
                name = b["run_name"] if "run_name" in b else b["name"]
                if name not in figures:
                    figures[name] = {}
                    order.append(name)
                for c in counters:
                    if c in b:
                        figures[name].setdefault(c, {}).setdefault(label, []).append(float(b[c]))
        print(f"round {r + 1} of {a.rounds} done", file=sys.stderr)

    labels = [label for label, _ in builds]
    for name in order:
        print(f"\n{name}")
        print("| counter | " + " | ".join(labels) + " | last / first |")
        print("|---|" + "---|" * (len(labels) + 1))
        for c in counters:
            row = figures[name].get(c, {})
            medians = [statistics.median(row[l]) if l in row else None for l in labels]
            cells = [f"{m:.2f}" if m is not None else "-" for m in medians]
            ratio = (f"{medians[-1] / medians[0]:.2f}"
                     if medians[0] and medians[-1] is not None else "-")
            print(f"| {c} | " + " | ".join(cells) + f" | {ratio} |")


if __name__ == "__main__":
    main()

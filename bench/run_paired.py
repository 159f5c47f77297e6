#!/usr/bin/env python3
"""Times two commands in turn, A B A B ..., after one warm-up run of each, and prints
the median CPU seconds (user + system, from the kernel's accounting) of A and of B and
the median of the pairwise ratios B/A: above 1 means A is faster. Pairing keeps the
ratio meaningful when the machine's speed drifts while it runs. Standard output of
both goes to /dev/null.

usage: run_paired.py RUNS 'COMMAND A' 'COMMAND B'   (each split as a shell splits words)
"""
import os
import shlex
import statistics
import subprocess
import sys


def cpu_seconds(cmd, null):
    proc = subprocess.Popen(cmd, stdout=null)
    _, status, usage = os.wait4(proc.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {shlex.join(cmd)}")
    return max(usage.ru_utime + usage.ru_stime, 1e-6)


def main():
    runs = int(sys.argv[1])
    a, b = shlex.split(sys.argv[2]), shlex.split(sys.argv[3])
    times_a, times_b = [], []
    with open(os.devnull, "wb") as null:
        cpu_seconds(a, null)
        cpu_seconds(b, null)
        for _ in range(runs):
            times_a.append(cpu_seconds(a, null))
            times_b.append(cpu_seconds(b, null))
    ratio = statistics.median(tb / ta for ta, tb in zip(times_a, times_b))
    print(f"{statistics.median(times_a):.6f} {statistics.median(times_b):.6f} {ratio:.3f}")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures Orvenna beside a bare Qt window under Xvfb and prints one
"name: value" line per figure; run through bench/run."""

import argparse
import os
import select
import signal
import statistics
import subprocess
import sys
import time

# The one X session module of the project's tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'support'))
from xsession import XSession, cpu_ticks  # noqa: E402


class Program:
    """A started program whose report lines are read as they come."""

    def __init__(self, session, argv):
        self.start_ns = time.monotonic_ns()
        self.process = session.start(argv, stdout=subprocess.PIPE, die_with_parent=False)
        self.session = session

    def expect(self, word, timeout=20.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.process.stdout], [], [], deadline - time.monotonic())
            if not ready:
                break
            line = self.process.stdout.readline().decode()
            if not line:
                break
            name, value = line.split()
            if name == word:
                return int(value)
        raise RuntimeError(f"no {word} from {self.process.args[0]}")

    def cpu_ticks(self):
        return cpu_ticks(self.process.pid)

    def click_window(self):
        window = self.session.window_of(self.process.pid)
        # No --sync: Debian's xdotool then waits 15 s when the pointer is
        # already there; the server handles the move before the click anyway.
        self.session.xdotool("mousemove", "--window", window.id, "230", "200", "click", "1")

    def close(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=10)


def startup(session, argv):
    program = Program(session, argv)
    first_paint = program.expect("first_paint_ns")
    rss = program.expect("peak_rss_kb")
    program.close()
    return (first_paint - program.start_ns) / 1e6, rss


def one_round(session, probe):
    program = Program(session, [probe, "round"])
    program.expect("first_paint_ns")
    program.click_window()
    click = program.expect("click_ns")
    ticks = [program.expect("tick_ns") for _ in range(20)]
    rss = program.expect("peak_rss_kb")
    program.close()
    intervals = [(b - a) / 1e6 for a, b in zip(ticks, ticks[1:])]
    return {
        "first_tick_ms": (ticks[0] - click) / 1e6,
        "tick_interval_max_dev_ms": max(abs(i - 400) for i in intervals),
        "reveal_ms": (ticks[19] - ticks[0]) / 1e6,
        "rss_kb": rss,
    }


def idle_ticks(session, probe, seconds):
    """CPU ticks used while waiting for a click in the first deal, then in the reveal."""
    program = Program(session, [probe, "round"])
    program.expect("first_paint_ns")
    time.sleep(1.0)
    before = program.cpu_ticks()
    time.sleep(seconds)
    first_deal = program.cpu_ticks() - before
    program.click_window()
    program.expect("peak_rss_kb")  # comes with the reveal
    time.sleep(1.0)
    before = program.cpu_ticks()
    time.sleep(seconds)
    reveal = program.cpu_ticks() - before
    program.close()
    return first_deal, reveal


def figures_of(ours, theirs, rounds, idle):
    median = statistics.median
    first_deal_idle, reveal_idle = idle
    return [
        ("startup_ms", median(o[0] for o in ours)),
        ("bare_startup_ms", median(t[0] for t in theirs)),
        ("startup_ratio", median(o[0] / t[0] for o, t in zip(ours, theirs))),
        ("peak_rss_mb", median(r["rss_kb"] for r in rounds) / 1024),
        ("bare_peak_rss_mb", median(t[1] for t in theirs) / 1024),
        ("rss_ratio", median(r["rss_kb"] for r in rounds) / median(t[1] for t in theirs)),
        ("first_tick_ms", median(r["first_tick_ms"] for r in rounds)),
        ("tick_interval_max_dev_ms", median(r["tick_interval_max_dev_ms"] for r in rounds)),
        ("reveal_ms", median(r["reveal_ms"] for r in rounds)),
        ("idle_cpu_ticks_first_deal", first_deal_idle),
        ("idle_cpu_ticks_reveal", reveal_idle),
        ("idle_cpu_ticks", first_deal_idle + reveal_idle),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="a Release build directory")
    parser.add_argument("--against", action="append", default=[],
                        help="another build's directory (an older checkout, say), measured in the same "
                             "session, run for run beside this one; its figures come prefixed with its name")
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    builds = [os.path.abspath(b) for b in [args.build] + args.against]
    probes = [os.path.join(b, "bench", "orvenna_probe") for b in builds]
    bare = os.path.join(builds[0], "bench", "bench_bare")

    # As on a desktop: without a session bus, Qt's D-Bus client forks to
    # autolaunch one, and every page the program then writes faults once
    # more after that fork.
    with XSession(bus=True) as session:
        for probe in probes + [bare]:  # warm the file cache before measuring
            startup(session, [probe])
        ours, theirs = [[] for _ in probes], [[] for _ in probes]
        for _ in range(args.runs):  # side by side: A B A B ...
            for n, probe in enumerate(probes):
                ours[n].append(startup(session, [probe]))
                theirs[n].append(startup(session, [bare]))
        rounds = [[] for _ in probes]
        for _ in range(args.runs):
            for n, probe in enumerate(probes):
                rounds[n].append(one_round(session, probe))
        idle = [idle_ticks(session, probe, 5.0) for probe in probes]

    for n, build in enumerate(builds):
        prefix = "" if n == 0 else os.path.basename(os.path.dirname(os.path.abspath(build))) + "."
        for name, value in figures_of(ours[n], theirs[n], rounds[n], idle[n]):
            print(f"{prefix}{name}: {value:.3f}" if isinstance(value, float) else f"{prefix}{name}: {value}")


if __name__ == "__main__":
    main()

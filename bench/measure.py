#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures Orvenna beside a bare Qt window under Xvfb and prints one
"name: value" line per figure; run through bench/run.

A sample that is lost (a program that printed nothing, a window that never
showed, a program that would not end) is named on standard error and left
out; the figures come from the samples there are, and lost_samples says
how many were lost. A figure with no sample at all says so instead of a
value."""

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


class LostSample(RuntimeError):
    pass


class Program:
    """A started program whose report lines are read as they come."""

    def __init__(self, session, argv):
        self.start_ns = time.monotonic_ns()
        self.process = session.start(argv, stdout=subprocess.PIPE, die_with_parent=False)
        self.session = session
        # Read from the pipe here, not through a buffered file: two reports
        # written at once (the last tick and the peak memory) came in one
        # read, and select() then waited for the second, held in the file's
        # buffer, until the sample was lost.
        self.unread = b""

    def next_line(self, deadline):
        """The next report line, or None at the deadline or the end of output."""
        while b"\n" not in self.unread:
            ready, _, _ = select.select([self.process.stdout], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                return None
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                return None
            self.unread += chunk
        line, self.unread = self.unread.split(b"\n", 1)
        return line.decode()

    def expect(self, word, timeout=20.0):
        deadline = time.monotonic() + timeout
        while (line := self.next_line(deadline)) is not None:
            fields = line.split()
            if len(fields) == 2 and fields[0] == word and fields[1].lstrip("-").isdigit():
                return int(fields[1])
        status = self.process.poll()
        if status is not None:
            raise LostSample(f"no {word} from {self.process.args[0]}: it ended with status {status}")
        raise LostSample(f"no {word} from {self.process.args[0]} within {timeout:.0f} s")

    def cpu_ticks(self):
        return cpu_ticks(self.process.pid)

    def click_window(self):
        window = self.session.window_of(self.process.pid)
        if window is None:
            raise LostSample(f"no window of {self.process.args[0]} to click")
        # No --sync: Debian's xdotool then waits 15 s when the pointer is
        # already there; the server handles the move before the click anyway.
        self.session.xdotool("mousemove", "--window", window.id, "230", "200", "click", "1")

    def close(self):
        """Ends the program, for sure: a sample that failed may leave it
        running, or stuck."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()


def startup(session, argv):
    program = Program(session, argv)
    try:
        first_paint = program.expect("first_paint_ns")
        rss = program.expect("peak_rss_kb")
    finally:
        program.close()
    return (first_paint - program.start_ns) / 1e6, rss


def one_round(session, probe):
    program = Program(session, [probe, "round"])
    try:
        program.expect("first_paint_ns")
        program.click_window()
        click = program.expect("click_ns")
        ticks = [program.expect("tick_ns") for _ in range(20)]
        rss = program.expect("peak_rss_kb")
    finally:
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
    try:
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
    finally:
        program.close()
    return first_deal, reveal


class Samples:
    """Takes samples; one that fails is named on standard error, counted,
    and stands as None."""

    def __init__(self):
        self.lost = 0

    def take(self, what, measure, *args):
        try:
            return measure(*args)
        except (LostSample, OSError, subprocess.SubprocessError) as failure:
            self.lost += 1
            print(f"lost sample: {what}: {failure}", file=sys.stderr, flush=True)
            return None


def median_of(values, scale=1.0):
    """The median of the values there are, scaled, or None without any."""
    values = [v for v in values if v is not None]
    return statistics.median(values) * scale if values else None


def figures_of(ours, theirs, rounds, idle):
    """ours and theirs are start-up samples run side by side, rounds are
    round samples, idle one idle sample; any of them may be None."""
    pairs = [(o, t) for o, t in zip(ours, theirs) if o is not None and t is not None]
    ours = [o for o in ours if o is not None]
    theirs = [t for t in theirs if t is not None]
    rounds = [r for r in rounds if r is not None]
    rss, bare_rss = median_of(r["rss_kb"] for r in rounds), median_of(t[1] for t in theirs)
    first_deal_idle, reveal_idle = idle if idle is not None else (None, None)
    return [
        ("startup_ms", median_of(o[0] for o in ours)),
        ("bare_startup_ms", median_of(t[0] for t in theirs)),
        ("startup_ratio", median_of(o[0] / t[0] for o, t in pairs)),
        ("peak_rss_mb", median_of([rss], 1 / 1024)),
        ("bare_peak_rss_mb", median_of([bare_rss], 1 / 1024)),
        ("rss_ratio", rss / bare_rss if rss is not None and bare_rss is not None else None),
        ("first_tick_ms", median_of(r["first_tick_ms"] for r in rounds)),
        ("tick_interval_max_dev_ms", median_of(r["tick_interval_max_dev_ms"] for r in rounds)),
        ("reveal_ms", median_of(r["reveal_ms"] for r in rounds)),
        ("idle_cpu_ticks_first_deal", first_deal_idle),
        ("idle_cpu_ticks_reveal", reveal_idle),
        ("idle_cpu_ticks", first_deal_idle + reveal_idle if idle is not None else None),
    ]


def shown(value):
    if value is None:
        return "none (every sample lost)"
    return f"{value:.3f}" if isinstance(value, float) else str(value)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="a Release build directory")
    parser.add_argument("--against", action="append", default=[],
                        help="another build's directory (an older checkout, say), measured in the same "
                             "session, run for run beside this one; its figures come prefixed with its name")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--ratio", type=int, default=1,
                        help="the screen's device pixel ratio (its Xft.dpi is 96 times it); the screen is "
                             "large enough for the page at that zoom, and every figure is prefixed with it "
                             "where it is not 1")
    parser.add_argument("--accessibility-bus", action="store_true",
                        help="an accessibility bus runs with accessibility off, as on a desktop where no "
                             "screen reader has started yet; every figure is prefixed a11y_bus.")
    args = parser.parse_args()
    builds = [os.path.abspath(b) for b in [args.build] + args.against]
    probes = [os.path.join(b, "bench", "orvenna_probe") for b in builds]
    bare = os.path.join(builds[0], "bench", "bench_bare")

    # As on a desktop: without a session bus, Qt's D-Bus client forks to
    # autolaunch one, and every page the program then writes faults once
    # more after that fork.
    samples = Samples()
    # Room for the page at the ratio's zoom, frame and all.
    size = (1280, 1024) if args.ratio == 1 else (1280 * args.ratio, 800 * args.ratio)
    with XSession(bus=True, accessibility='off' if args.accessibility_bus else False,
                  size=size, dpi=96 * args.ratio if args.ratio != 1 else None) as session:
        for probe in probes + [bare]:  # warm the file cache before measuring
            samples.take(f"warming up {probe}", startup, session, [probe])
        ours, theirs = [[] for _ in probes], [[] for _ in probes]
        for run in range(args.runs):  # side by side: A B A B ...
            for n, probe in enumerate(probes):
                ours[n].append(samples.take(f"start-up {run + 1} of {probe}", startup, session, [probe]))
                theirs[n].append(samples.take(f"start-up {run + 1} of {bare}", startup, session, [bare]))
        rounds = [[] for _ in probes]
        for run in range(args.runs):
            for n, probe in enumerate(probes):
                rounds[n].append(samples.take(f"round {run + 1} of {probe}", one_round, session, probe))
        idle = [samples.take(f"idle CPU of {probe}", idle_ticks, session, probe, 5.0) for probe in probes]

    at = ("a11y_bus." if args.accessibility_bus else "") + ("" if args.ratio == 1 else f"ratio{args.ratio}.")
    for n, build in enumerate(builds):
        prefix = at + ("" if n == 0 else os.path.basename(os.path.dirname(os.path.abspath(build))) + ".")
        for name, value in figures_of(ours[n], theirs[n], rounds[n], idle[n]):
            print(f"{prefix}{name}: {shown(value)}")
    print(f"{at}lost_samples: {samples.lost}")


if __name__ == "__main__":
    main()

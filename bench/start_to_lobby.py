#!/usr/bin/env python3
"""A returning player's start in a window, from the program's start to the lobby.

Each run starts the game in a window on a record whose consent is given and
whose opening story has played, taps the touch button as soon as it shows and
reads the game log's time stamps:

  total     program start -> the lobby scene is active
  ease      the version answer -> the touch button shows (the loading gauge's
            ease, paced by the frame rate: the game's design, not the machine)
  machine   total - ease - the fixed wait for the version answer (--wait), the
            time the machine itself spends: start-up, the first frames, the
            lobby's activation

Usage: bench/start_to_lobby.py [--binary build/release/holdout] [--runs 15]
       [--wait 0] [--size 1280x720]
Needs a display (DISPLAY, e.g. Xvfb); LIBGL_ALWAYS_SOFTWARE=1 for llvmpipe.
Prints one line per run and the medians with min-max.
"""
import argparse
import datetime
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STAMP = re.compile(r"^\[(\d\d):(\d\d):(\d\d)\.(\d\d\d)\] \[\w+\] (.*)$")


def day_seconds(t):
    d = datetime.datetime.fromtimestamp(t)
    return d.hour * 3600 + d.minute * 60 + d.second + d.microsecond / 1e6


def log_times(path):
    """(seconds of the day, message) for every line of the game log."""
    out = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = STAMP.match(line.rstrip("\n"))
            if m:
                h, mi, s, ms, text = m.groups()
                out.append((int(h) * 3600 + int(mi) * 60 + int(s) + int(ms) / 1000.0, text))
    return out


def first(times, needle, after=0.0):
    for t, text in times:
        if t >= after and needle in text:
            return t
    return None


def run(binary, args, data_dir, env, timeout=60):
    return subprocess.run([binary] + args + ["--data-dir", data_dir], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=timeout).returncode


def make_returning_player(binary, data_dir, env):
    """Consent given and the opening story seen, as after a player's first two starts."""
    with tempfile.TemporaryDirectory() as scratch:
        first_start = os.path.join(scratch, "first.txt")
        with open(first_start, "w") as f:
            f.write("wait 1.5\ndismiss Agree_Button\nwait 3\ndismiss Touch_Screen_Button\nwait 1\n")
        second_start = os.path.join(scratch, "second.txt")
        with open(second_start, "w") as f:
            f.write("wait 1.5\ndismiss Skip_Button\nwait 4\ndismiss Touch_Screen_Button\nwait 1\n"
                    "expect scene 1_MainMenu_Scene\n")
        for script in (first_start, second_start):
            rc = run(binary, ["--headless", "--fast", "--script", script], data_dir, env)
            if rc != 0:
                sys.exit(f"start_to_lobby: setting up the returning player failed (exit {rc})")


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "holdout"))
    p.add_argument("--runs", type=int, default=15)
    p.add_argument("--wait", type=float, default=0.0,
                   help="a fixed wait for the version answer the binary still has, in s (0.25 before it went)")
    p.add_argument("--size", default="1280x720")
    p.add_argument("--seconds", type=float, default=4.0, help="game time each run lasts")
    o = p.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("start_to_lobby: needs a display (start Xvfb and set DISPLAY)")
    env = dict(os.environ, HOLDOUT_COUNTRY="DE", LANG="en_US.UTF-8")
    work = tempfile.mkdtemp(prefix="holdout_start_bench_")
    try:
        player = os.path.join(work, "player")
        make_returning_player(o.binary, player, env)
        script = os.path.join(work, "enter.txt")
        with open(script, "w") as f:
            # Tap the touch button at the first step it is there.
            steps = int(o.seconds * 60)
            f.write("".join("dismiss Touch_Screen_Button\nwait 0.0166\n" for _ in range(steps)))
        results = []
        for i in range(o.runs):
            data = os.path.join(work, f"run{i}")
            shutil.copytree(player, data, ignore=shutil.ignore_patterns("holdout.log", "*.lock"))
            start = time.time()
            rc = run(o.binary, ["--script", script, "--seconds", str(o.seconds), "--size", o.size], data, env)
            times = log_times(os.path.join(data, "holdout.log"))
            t0 = day_seconds(start)
            answer = first(times, "start screen: version answer")
            ready = first(times, "is ready behind the touch button")
            lobby = first(times, "scene '1_MainMenu_Scene' active")
            if rc != 0 or None in (answer, ready, lobby):
                sys.exit(f"start_to_lobby: run {i} did not reach the lobby (exit {rc})")
            total = lobby - t0
            ease = ready - answer
            machine = total - ease - o.wait
            results.append((total, ease, machine))
            print(f"run {i + 1:2d}: total {total:.3f} s  ease {ease:.3f} s  machine {machine:.3f} s", flush=True)
        for k, name in enumerate(("total", "ease", "machine")):
            values = [r[k] for r in results]
            print(f"{name:8s} median {statistics.median(values):.3f} s  min {min(values):.3f}  max {max(values):.3f}")
        print(f"load average {os.getloadavg()[0]:.1f} {os.getloadavg()[1]:.1f} {os.getloadavg()[2]:.1f}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

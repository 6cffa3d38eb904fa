#!/usr/bin/env python3
"""Start-up and idle benchmark of the game's window against a bare SDL2 window, on a virtual display.

    python3 bench/idle/idle_bench.py [--build build] [--runs 3]

Starts its own Xvfb (package xvfb), then for the bare window (build/bench/bench_bare_window), the game's
menu and the game screen of the first level: time from launch to the first presented frame, CPU time used
over 5 s at rest (after 2 s to let entry animations end) and resident memory. Then plays
bench/idle/level.txt through the driver (headless, with screenshots, so the SDL renderer holds the
pictures) and reports its peak resident memory. Medians of --runs runs, ratios against the bare window.
"""
import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime


def status_kib(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def start_display():
    for n in range(90, 120):
        if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                return xvfb, f":{n}"
            if xvfb.poll() is not None:
                break
            time.sleep(0.05)
        if xvfb.poll() is None:
            xvfb.terminate()
            xvfb.wait()
    sys.exit("idle_bench: could not start Xvfb (apt-get install xvfb)")


def measure_window(cmd, env, settle, rest):
    t0 = time.time()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        first = None
        while first is None:
            line = proc.stderr.readline()
            if not line:
                raise RuntimeError(f"{cmd[0]} ended before its first frame (exit {proc.wait()})")
            if line.startswith("first-frame "):
                first = float(line.split()[1]) - t0
        # Keep reading stderr so the program never blocks on a full pipe.
        drain = subprocess.Popen(["cat"], stdin=proc.stderr, stdout=subprocess.DEVNULL)
        time.sleep(settle)
        c0, w0 = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(rest)
        c1, w1 = cpu_seconds(proc.pid), time.monotonic()
        rss = status_kib(proc.pid, "VmRSS")
        return {"first": first, "cpu": (c1 - c0) / (w1 - w0), "rss": rss}
    finally:
        proc.send_signal(signal.SIGTERM)  # SDL turns it into a quit
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        if "drain" in locals():
            drain.wait()


def measure_level(quiz, data, script):
    with tempfile.TemporaryDirectory() as tmp:
        proc = subprocess.Popen([quiz, "--headless", "--script", script, "--data", data,
                                 "--save-dir", os.path.join(tmp, "save"), "--fresh-save"], cwd=tmp,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        if proc.returncode != 0:
            raise RuntimeError(f"the level script failed: {proc.stderr.read().decode()}")
        return usage.ru_maxrss  # KiB


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--data", default=os.path.join(ROOT, "data"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--rest", type=float, default=5.0)
    ap.add_argument("--settle", type=float, default=2.0)
    args = ap.parse_args()
    quiz = os.path.join(args.build, "src", "app", "quiz")
    bare = os.path.join(args.build, "bench", "bench_bare_window")
    for exe in (quiz, bare):
        if not os.access(exe, os.X_OK):
            sys.exit(f"idle_bench: {exe} is missing (build with the SDL back end and QUIZ_BUILD_BENCH)")

    xvfb, display = start_display()
    try:
        with tempfile.TemporaryDirectory() as save:
            env = dict(os.environ, DISPLAY=display, QUIZ_MARK_FIRST_FRAME="1", SDL_AUDIODRIVER="dummy")
            env.pop("WAYLAND_DISPLAY", None)
            game = [quiz, "--data", args.data, "--save-dir", save]
            cases = [("bare SDL2 window", [bare]), ("game: menu", game),
                     ("game: first level's game screen", game + ["--level", "geo-first-steps"])]
            results = {}
            for name, cmd in cases:
                runs = [measure_window(cmd, env, args.settle, args.rest) for _ in range(args.runs)]
                results[name] = {k: statistics.median(r[k] for r in runs) for k in runs[0]}
        level = statistics.median(measure_level(quiz, args.data, os.path.join(HERE, "level.txt"))
                                  for _ in range(args.runs))
        with tempfile.NamedTemporaryFile("w", suffix=".txt") as idle:
            idle.write("wait 0.5\nscreenshot start.png\n")
            idle.flush()
            start = statistics.median(measure_level(quiz, args.data, idle.name) for _ in range(args.runs))
    finally:
        xvfb.terminate()
        xvfb.wait()

    floor = results["bare SDL2 window"]
    print(f"medians of {args.runs} runs, {args.rest:.0f} s at rest after {args.settle:.0f} s, display {display}")
    print(f"{'case':34} {'first frame':>12} {'CPU at rest':>12} {'resident':>10}")
    for name, r in results.items():
        print(f"{name:34} {r['first'] * 1000:9.0f} ms {r['cpu'] * 100:10.2f} % {r['rss'] / 1024:7.1f} MiB"
              f"   (first frame {r['first'] / floor['first']:.1f}x, memory floor + "
              f"{(r['rss'] - floor['rss']) / 1024:.1f} MiB)")
    print(f"{'driver: menu, one screenshot':34} {'':12} {'':12} {start / 1024:7.1f} MiB peak")
    print(f"{'driver: a level played':34} {'':12} {'':12} {level / 1024:7.1f} MiB peak"
          f"   (+ {(level - start) / 1024:.1f} MiB over the menu)")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The timing half of bench/run: takes SageMaker alone (syncs off), the real installer, sox, cp
of the loop files and cp -r + sync of a library of the same bytes in turn on each product folder
(made by bench/run), several runs, and prints the medians.

    side_by_side.py --runs N --bench CONVERT_BENCH [--baseline PROGRAM_FOLDER] DIR...

DIR holds Product/ (Installer/ with the program and install.xml, Loops/), wav/ and support/.
With --baseline, the installer of another build (its program folder) converts the same loops
in turn with the others, from DIR/Baseline/.
The installer runs on $DISPLAY (bench/run starts an Xvfb when there is none). Its clock starts
before the click on "Accept" and stops when its log has been closed and the process is back to
the threads it had before the click; nothing is timed by sleeping.
"""
import argparse
import ctypes
import glob
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import time

IN_CLOSE_WRITE = 0x8
WINDOW_TITLE = "Tessary RMX Installer"
# "Accept" on the licence page, and "Done" at the same place after the run.
BUTTON = ("489", "279")
LIBC = ctypes.CDLL(None, use_errno=True)


def audio_bytes(product):
    """Sample bytes of the AIFF files the product gives: the WAV files' data, 16 or 24 bits."""
    total = 0
    for wav in glob.glob(os.path.join(product, "wav", "*.wav")):
        out = subprocess.run(["soxi", "-s", wav], capture_output=True, text=True, check=True)
        bits = subprocess.run(["soxi", "-b", wav], capture_output=True, text=True, check=True)
        chans = subprocess.run(["soxi", "-c", wav], capture_output=True, text=True, check=True)
        total += int(out.stdout) * int(chans.stdout) * int(bits.stdout) // 8
    return total


def largest_loop(product):
    return max(os.path.getsize(f) for f in glob.glob(os.path.join(product, "Product/Loops/*")))


def timed(command, **kw):
    start = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, **kw)
    return time.monotonic() - start


def library(product):
    return os.path.join(product, "support/Spectrasonics/SAGE/SAGE Libraries")


def fresh(*paths):
    for path in paths:
        shutil.rmtree(path, ignore_errors=True)
        if os.path.exists(path):
            os.remove(path)
    os.sync()


def log_open(pid, log):
    for fd in glob.glob(f"/proc/{pid}/fd/*"):
        try:
            if os.readlink(fd) == log:
                return True
        except OSError:
            pass
    return False


def threads(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def main_thread_cpu(pid):
    """Seconds the window's thread has run (it draws the progress bars)."""
    with open(f"/proc/{pid}/task/{pid}/schedstat") as f:
        return int(f.read().split()[0]) / 1e9


def peak_memory(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"VmHWM:\s+(\d+) kB", f.read()).group(1)) * 1024


def wait_for(pred, what, seconds=60):
    end = time.monotonic() + seconds
    while not pred():
        if time.monotonic() > end:
            raise RuntimeError(f"gave up waiting for {what}")
        time.sleep(0.05)


def run_installer(product, env, folder="Product"):
    """One installation through the window, of the program in DIR/folder/Installer: (seconds,
    peak memory in bytes, seconds of the window's thread)."""
    support = os.path.join(product, "support")
    log = os.path.join(support, "Tessary/installer.log")
    fresh(library(product), log)
    env = dict(env, XDG_DATA_HOME=support)
    proc = subprocess.Popen([os.path.join(product, folder, "Installer/quenzar")], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    notify = -1
    try:
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                str(proc.pid), "--name", WINDOW_TITLE],
                               env=env, capture_output=True, text=True, timeout=60)
        window = found.stdout.split()[0]

        def licence_shown():
            return os.path.exists(log) and "\r\nBench\r\n\r\n" in open(log, newline="").read()

        wait_for(licence_shown, "the licence page")
        # The page is drawn right after its licence is logged; this wait is before the clock.
        time.sleep(0.5)
        notify = LIBC.inotify_init1(os.O_CLOEXEC)
        if notify < 0 or LIBC.inotify_add_watch(notify, log.encode(), IN_CLOSE_WRITE) < 0:
            raise OSError(ctypes.get_errno(), "inotify")
        idle = threads(proc.pid)
        os.sync()
        drawing = main_thread_cpu(proc.pid)

        start = time.monotonic()
        subprocess.run(["xdotool", "mousemove", "--window", window, *BUTTON, "click", "1"],
                       env=env, check=True)
        while True:
            ready, _, _ = select.select([notify], [], [], 300)
            if not ready:
                raise RuntimeError("the run did not end")
            os.read(notify, 4096)
            if not log_open(proc.pid, log):
                break
        while threads(proc.pid) > idle:
            time.sleep(0.0002)
        elapsed = time.monotonic() - start

        drawing = main_thread_cpu(proc.pid) - drawing
        peak = peak_memory(proc.pid)
        text = open(log, newline="").read()
        if "ConvertAllSuites" not in text or "Error" in text:
            raise RuntimeError(f"the installation failed; its log:\n{text}")
        time.sleep(0.2)
        subprocess.run(["xdotool", "mousemove", "--window", window, *BUTTON, "click", "1"],
                       env=env, check=True)
        proc.wait(timeout=30)
        return elapsed, peak, drawing
    finally:
        if notify >= 0:
            os.close(notify)
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def make_baseline(product, program_folder):
    """DIR/Baseline: the other build's program folder with the product's script and loops."""
    base = os.path.join(product, "Baseline")
    shutil.rmtree(base, ignore_errors=True)
    shutil.copytree(program_folder, os.path.join(base, "Installer"))
    shutil.copy(os.path.join(product, "Product/Installer/install.xml"),
                os.path.join(base, "Installer/install.xml"))
    os.symlink(os.path.join(product, "Product/Loops"), os.path.join(base, "Loops"))


def measure(product, bench, runs, env, baseline):
    wavs = sorted(glob.glob(os.path.join(product, "wav", "*.wav")))
    sox_out = os.path.join(product, "sox.aiff")
    cp_out = os.path.join(product, "cp")
    conv_env = dict(os.environ, XDG_DATA_HOME=os.path.join(product, "support"))
    times = {"SageMaker, syncs off": [], "installer (Accept to end)": [],
             "sox WAV to AIFF": [], "cp of the loop files": [], "cp -r of the library + sync": []}
    # The same files and bytes as the installer writes, for cp -r to write and sync: a library
    # made once, kept in the cache as the loop files are.
    lib_copy = os.path.join(product, "library-copy")
    lib_out = os.path.join(product, "cp-library")
    fresh(library(product), lib_copy)
    subprocess.run([bench, "convert", product, "--quiet", "--no-sync"], env=conv_env, check=True)
    shutil.copytree(library(product), lib_copy)
    if baseline:
        make_baseline(product, baseline)
        times["baseline installer"] = []
    installer_peak = 0
    drawing = []
    for _ in range(runs):
        fresh(library(product))
        times["SageMaker, syncs off"].append(
            timed([bench, "convert", product, "--quiet", "--no-sync"], env=conv_env))
        seconds, peak, window = run_installer(product, env)
        times["installer (Accept to end)"].append(seconds)
        drawing.append(window)
        installer_peak = max(installer_peak, peak)
        if baseline:
            times["baseline installer"].append(run_installer(product, env, "Baseline")[0])
        fresh(sox_out)
        times["sox WAV to AIFF"].append(timed(["sox", *wavs, sox_out]))
        fresh(cp_out)
        times["cp of the loop files"].append(
            timed(["cp", "-r", os.path.join(product, "Product/Loops"), cp_out]))
        fresh(lib_out)
        times["cp -r of the library + sync"].append(
            timed(["sh", "-c", 'cp -r "$0" "$1" && sync', lib_copy, lib_out]))
    fresh(sox_out, cp_out, lib_out, lib_copy)

    # The SageMaker's own report, syncs on as in the installer: throughput, the wait for the disk
    # at the end, and peak memory of one conversion.
    fresh(library(product))
    report = subprocess.run([bench, "convert", product], env=conv_env, capture_output=True,
                            text=True, check=True).stdout
    audio = audio_bytes(product)
    bound = 16 * 1048576 + 3 * largest_loop(product)
    medians = {k: statistics.median(v) for k, v in times.items()}
    print(f"== {os.path.basename(product)}: {len(wavs)} loops, {audio / 1e6:.1f} MB of audio, "
          f"median of {runs} runs taken in turn")
    print(f"{'':28} {'median s':>9} {'min s':>7} {'max s':>7} {'MB/s':>8}")
    for name, values in times.items():
        print(f"{name:28} {medians[name]:9.3f} {min(values):7.3f} {max(values):7.3f} "
              f"{audio / 1e6 / medians[name]:8.1f}")
    inst = medians["installer (Accept to end)"]
    print(f"installer/sox throughput: {medians['sox WAV to AIFF'] / inst:.2f}   "
          f"installer/cp: {medians['cp of the loop files'] / inst:.2f}   "
          f"SageMaker/sox: {medians['sox WAV to AIFF'] / medians['SageMaker, syncs off']:.2f}")
    print(f"installer time / (cp -r + sync) time: "
          f"{inst / medians['cp -r of the library + sync']:.2f} (goal: at most 1.15)   "
          f"sox time / SageMaker time, syncs off: "
          f"{medians['sox WAV to AIFF'] / medians['SageMaker, syncs off']:.2f} (goal: at least 2)")
    # Load from other processes only ever adds time: the best runs show the programs' own speed.
    best = {k: min(v) for k, v in times.items()}
    print(f"best of {runs}: installer/sox {best['sox WAV to AIFF'] / best['installer (Accept to end)']:.2f}"
          f"   installer/cp {best['cp of the loop files'] / best['installer (Accept to end)']:.2f}"
          + (f"   speed-up over the baseline "
             f"{best['baseline installer'] / best['installer (Accept to end)']:.2f}"
             if baseline else ""))
    if baseline:
        print(f"baseline installer/sox: {medians['sox WAV to AIFF'] / medians['baseline installer']:.2f}"
              f"   installer speed-up over the baseline: "
              f"{medians['baseline installer'] / inst:.2f}")
    print(f"installer peak memory {installer_peak / 1e6:.1f} MB, bound 16 MiB + 3 x largest "
          f"loop = {bound / 1e6:.1f} MB: {'met' if installer_peak <= bound else 'MISSED'}")
    print(f"installer window thread during the run: {statistics.median(drawing) * 1e3:.1f} ms "
          f"of CPU (median)")
    print("convert_bench: " + report.strip().replace("\n", "\n               "))
    print()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--bench", required=True)
    parser.add_argument("--baseline", help="program folder of another build to time in turn")
    parser.add_argument("products", nargs="+")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        raise RuntimeError("no display: bench/run starts one")
    env = dict(os.environ)
    with open("/proc/loadavg") as f:
        print(f"{os.cpu_count()} cores, load average before: {f.read().split()[0:3]}")
    for product in args.products:
        measure(product, args.bench, args.runs, env, args.baseline)
    with open("/proc/loadavg") as f:
        print(f"load average after: {f.read().split()[0:3]}")


if __name__ == "__main__":
    sys.exit(main())

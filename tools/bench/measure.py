#!/usr/bin/env python3
"""Runs one command and prints, as one line of key=value pairs, its wall
time, CPU time and peak memory: the peak resident set (VmHWM) and the peak private
anonymous memory (RssAnon), both from /proc/PID/status sampled every
20 ms. (wait4's ru_maxrss would also count the forked launcher before its
exec.) It also prints the command line
that /proc showed for the process, to show that the process measured is
the program itself and not a launcher that started it.

Usage: measure.py OUTPUT_FILE COMMAND [ARGS...]
(the command's standard output and error go to OUTPUT_FILE)
"""
import os
import subprocess
import sys
import time

INTERVAL = 0.02


def status_kb(pid, key):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except (FileNotFoundError, ProcessLookupError):
        pass
    return 0


def cmdline(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmd:
            return cmd.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except (FileNotFoundError, ProcessLookupError):
        return ""


def main():
    output, command = sys.argv[1], sys.argv[2:]
    with open(output, "wb") as out:
        start = time.monotonic()
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                   stdout=out, stderr=subprocess.STDOUT)
        pid = process.pid
        peak_anon = hwm = 0
        seen = ""
        while True:
            done, wait_status, usage = os.wait4(pid, os.WNOHANG)
            if done:
                break
            peak_anon = max(peak_anon, status_kb(pid, "RssAnon"))
            hwm = max(hwm, status_kb(pid, "VmHWM"))
            # The launcher script execs the loader, which runs the program
            # in the same process: keep the last command line seen.
            seen = cmdline(pid) or seen
            time.sleep(INTERVAL)
        wall = time.monotonic() - start
        process.returncode = os.waitstatus_to_exitcode(wait_status)
    print(f"rc={process.returncode} wall={wall:.3f} hwm_kb={hwm} "
          f"anon_kb={peak_anon} cpu={usage.ru_utime + usage.ru_stime:.3f} "
          f"cmdline={seen}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

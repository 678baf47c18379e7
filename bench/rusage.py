#!/usr/bin/env python3
"""Runs a command (its output dropped) and prints its wall time and its processor time
(user + system, with the children it waited for) in whole ms, as `time` would, but from
the kernel's microsecond counts: `time` prints them to 10 ms only, as much as the whole
figure of a short workload. Exits non-zero when the command failed."""
import os
import subprocess
import sys
import time

start = time.perf_counter()
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, status, usage = os.wait4(child.pid, 0)
wall = time.perf_counter() - start
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit(1)
print(f"{round(wall * 1000)} {round((usage.ru_utime + usage.ru_stime) * 1000)}")

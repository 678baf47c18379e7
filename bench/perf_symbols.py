#!/usr/bin/env python3
"""Names the functions of a Windows program in a perf profile taken under Wine.

perf cannot read the symbols of a PE file: it shows bare addresses of the exe. This reads
`perf script` output, maps each address inside the exe to the function around it (from
the exe's symbol table, read with the MinGW nm) and prints the functions by self and by
inclusive share of the samples of the exe's process (other code by its library name).

  perf record -e cpu-clock -F 2000 -g -o p.data -- wine64 Trova.exe script.tqv
  perf script -i p.data | bench/perf_symbols.py build/x64/trova/shell/Trova.exe [top]
"""
import bisect
import collections
import subprocess
import sys


def load_symbols(exe):
    out = subprocess.run(["x86_64-w64-mingw32-nm", "-C", "--defined-only", exe],
                         capture_output=True, text=True, check=True).stdout
    table = []
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in "tTwW":
            table.append((int(parts[0], 16), parts[2]))
    table.sort()
    return [a for a, _ in table], [n for _, n in table]


def main():
    exe = sys.argv[1]
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    addrs, names = load_symbols(exe)
    exe_comm = exe.replace("\\", "/").rsplit("/", 1)[-1][:15]
    low, high = addrs[0], addrs[-1] + 0x100000

    def name_of(addr):
        if low <= addr < high:
            i = bisect.bisect_right(addrs, addr) - 1
            return names[i] if i >= 0 else "?"
        return None

    self_count = collections.Counter()
    incl_count = collections.Counter()
    samples = 0
    stack = []
    comm = ""

    def flush():
        nonlocal samples
        if not stack:
            return
        if comm != exe_comm:
            stack.clear()
            return
        samples += 1
        frames = [name_of(a) or f"({dso})" for a, dso in stack]
        self_count[frames[0]] += 1
        for f in set(frames):
            incl_count[f] += 1
        stack.clear()

    for line in sys.stdin:
        s = line.strip()
        if not s:
            flush()
            continue
        if line[0] in " \t":
            try:
                dso = s.rsplit("(", 1)[-1].rstrip(")").rsplit("/", 1)[-1]
                stack.append((int(s.split()[0], 16), dso))
            except ValueError:
                pass
        else:
            flush()
            comm = s.split()[0]
    flush()
    print(f"{samples} samples")
    print("self %   function")
    for f, c in self_count.most_common(top):
        print(f"{100.0 * c / samples:6.2f}   {f[:150]}")
    print("\ninclusive %   function")
    for f, c in incl_count.most_common(top):
        print(f"{100.0 * c / samples:6.2f}   {f[:150]}")


if __name__ == "__main__":
    main()

"""The same work as the .tqv scripts beside it, in CPython, and the data they use.

    python3 files_bench.py make DIR          # the 100 MB file and the 20,000-file folder
    python3 files_bench.py WORK DIR [ARG]    # fopen_only fget_lines cells_left_to_right
                                             # cells_right_to_left fput_append getdir_many
"""
import os
import sys


def make(d):
    os.makedirs(os.path.join(d, "many"), exist_ok=True)
    with open(os.path.join(d, "big.csv"), "w", newline="") as f:
        for i in range(1_200_000):
            f.write(",".join(f"{j}{i % 1000000:06d}" for j in range(10)) + "\r\n")
    for i in range(20_000):
        with open(os.path.join(d, "many", f"f{i}.txt"), "w") as f:
            f.write("x" * (i % 97))


def lines(d):
    with open(os.path.join(d, "big.csv"), encoding="cp1252", newline="") as f:
        return f.read().splitlines()


def main():
    work, d = sys.argv[1], sys.argv[2]
    if work == "make":
        make(d)
    elif work == "fopen_only":
        print(len(lines(d)))
    elif work == "fget_lines":
        ls = lines(d)
        for i in range(len(ls)):
            line = ls[i]
        print(len(ls))
    elif work in ("cells_left_to_right", "cells_right_to_left"):
        ls = lines(d)
        order = range(10) if work == "cells_left_to_right" else range(9, -1, -1)
        for i in range(100_000):
            for c in order:
                v = ls[i].split(",")[c].strip()  # each call cuts the line, as a lookup by column does
        print(v)
    elif work == "fput_append":
        out = []
        for i in range(1, 1_000_001):
            out.append(str(i))
        with open(os.path.join(d, "out.txt"), "w", newline="") as f:
            f.write("".join(s + "\r\n" for s in out))
        print(True)
    elif work == "getdir_many":
        by_size = sys.argv[3] == "1"
        folder = os.path.join(d, "many")
        names = sorted(os.listdir(folder), key=lambda n: [int(t) if t.isdigit() else t for t in
                                                          __import__("re").split(r"(\d+)", n.upper())])
        if by_size:
            names.sort(key=lambda n: os.stat(os.path.join(folder, n)).st_size)
        print(len(names))


main()

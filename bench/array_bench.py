"""The work of array_bench.cpp in CPython, for comparison: sorts of a million numbers in
five orders and of a million texts in the locale and in a natural order with a parallel
list, splitting a million-line text, joining and slicing a million elements, and a list
grown one element at a time."""
import functools
import locale
import random
import re
import time

COUNT = 1000000


def ms(work):
    start = time.perf_counter()
    result = work()
    return (time.perf_counter() - start) * 1000, result


def report(label, elapsed):
    print(f"  {label:<44} {elapsed:10.1f} ms")


def natural_key(text):
    return [int(part) if part.isdigit() else part.lower() for part in re.split(r"(\d+)", text)]


def main():
    locale.setlocale(locale.LC_COLLATE, "")
    rnd = random.Random(42)
    orders = {
        "random": lambda i: float(rnd.randrange(1000000007)),
        "sorted": float,
        "reversed": lambda i: float(COUNT - i),
        "all equal": lambda i: 7.0,
        "organ pipe": lambda i: float(min(i, COUNT - i)),
    }
    for name, value in orders.items():
        data = [value(i) for i in range(COUNT)]
        report(f"sort 1e6 floats, {name}", ms(data.sort)[0])
    texts = [f"Item{rnd.randrange(1000000)}x" for _ in range(COUNT)]
    parallel = list(range(COUNT))

    def sort_pairs(key):
        pairs = sorted(zip(texts, parallel), key=lambda p: key(p[0]))
        return [p[0] for p in pairs], [p[1] for p in pairs]

    report("sort 1e6 texts, locale (strxfrm), with parallel", ms(lambda: sort_pairs(locale.strxfrm))[0])
    report("sort 1e6 texts, natural key, with parallel", ms(lambda: sort_pairs(natural_key))[0])
    lines = "".join(f"line {i}\r\n" for i in range(COUNT))
    report("splitlines of a 1e6-line text", ms(lines.splitlines)[0])
    report("join of 1e6 elements", ms(lambda: ",".join(texts))[0])
    report("slice of 1e6 elements", ms(lambda: texts[0:])[0])

    def grow():
        grown = []
        for i in range(COUNT):
            grown.append(None)
            grown[i] = i
        return grown

    report("list grown by one 1e6 times", ms(grow)[0])


if __name__ == "__main__":
    main()

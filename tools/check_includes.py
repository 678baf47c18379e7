#!/usr/bin/env python3
"""Checks that every #include "trova/..." in trova/ follows the layer order.

    tools/check_includes.py [root]

Prints one line per broken rule ("file:line: ...") and exits 1 when there is one.
The order, lowest first (a folder includes only what lies below it, and itself):
  trova/: common, interp, winauto, then builtins and automation (never each other),
          then shell, then tqv2exe (the builder, which uses the shell's pieces) and rectqv
          (the recorder library: stands alone; its test binds it as the shell does).
  trova/interp/: base, load, core, host, eval, then prepare, check and exec (never each
          other), threads, run. No source file lies directly in trova/interp.
  builtins, winauto and automation reach into interp only through its vocabulary (base),
  core, eval's builtin argument model, evaluator, call dispatch and ArrayAppend, host's
  error report, print window and wait, and threads' hand-over and abort question; their
  tests may include all of interp
  (a test program puts the whole interpreter together).
A new folder under trova/ gets its place in LIBRARIES below (docs/architecture.md).
"""
import os
import re
import sys

# Folder under trova/ -> rank; equal ranks never include each other.
LIBRARIES = {"common": 0, "interp": 1, "winauto": 2, "builtins": 3, "automation": 3, "shell": 4,
             "tqv2exe": 5, "rectqv": 5}

# Stage folder under trova/interp/ -> rank; equal ranks never include each other.
STAGES = {"base": 0, "load": 1, "core": 2, "host": 3, "eval": 4,
          "prepare": 5, "check": 5, "exec": 5, "threads": 6, "run": 7}

# The subsystems built on the interpreter see only these parts of it (folders end in "/"):
# eval's builtin argument model is builtin_args.h; builtins that read their arguments
# themselves evaluate with evaluator.h, EVAL calls through kansu_call.h; LOGPRINT moves
# the print window; the waits of SLEEP and the window builtins are script_sleep.h, the
# polling waits of the process and sound builtins serve messages with message_service.h; array
# and list arguments are read through array_access.h, result arrays and changed values
# written with declarations.h (ArrayAppend, index lists) and variables.h (GetValue, PutValue);
# LENGTH finds hash tables by name with global_lookup.h, VAL predefined constants with
# predefined_names.h; a failure the user may pass over is asked with ask_abort.h.
SUBSYSTEMS = {"winauto", "builtins", "automation"}
SUBSYSTEM_VIEW = ("base/", "core/", "eval/builtin_args.h", "eval/evaluator.h",
                  "eval/array_access.h", "eval/declarations.h", "eval/variables.h",
                  "eval/kansu_call.h", "eval/global_lookup.h", "eval/predefined_names.h",
                  "host/error_report.h", "host/print_window.h",
                  "host/script_sleep.h", "host/message_service.h", "threads/thread_sync.h", "threads/ask_abort.h")

INCLUDE = re.compile(r'^\s*#\s*include\s*"(trova/[^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")


def place(path):
    """(library, stage or None) of a path relative to the root, e.g. trova/interp/eval/x.h."""
    parts = path.split("/")
    library = parts[1] if len(parts) > 2 else None
    stage = parts[2] if library == "interp" and len(parts) > 3 else None
    return library, stage


def is_test(path):
    return path.endswith("_test.cpp") or path.endswith("test_support.h")


def broken_rule(source, target):
    """Why the include of target by source breaks the order, or None."""
    src_lib, src_stage = place(source)
    dst_lib, dst_stage = place(target)
    if dst_lib not in LIBRARIES:
        return f"{target}: trova/{dst_lib} has no place in the layer order (tools/check_includes.py)"
    if src_lib != dst_lib:
        if LIBRARIES[dst_lib] > LIBRARIES[src_lib]:
            return f"trova/{src_lib} may not include the higher trova/{dst_lib}"
        if LIBRARIES[dst_lib] == LIBRARIES[src_lib]:
            return f"trova/{src_lib} and trova/{dst_lib} never include each other"
        if src_lib in SUBSYSTEMS and dst_lib == "interp" and not is_test(source):
            inside = target[len("trova/interp/"):]
            if not any(inside == part or (part.endswith("/") and inside.startswith(part))
                       for part in SUBSYSTEM_VIEW):
                return (f"trova/{src_lib} reaches interp only through "
                        + ", ".join(SUBSYSTEM_VIEW))
        return None
    if src_lib != "interp" or src_stage == dst_stage:
        return None
    if dst_stage not in STAGES:
        return f"{target} lies outside the stage folders of trova/interp"
    if STAGES[dst_stage] > STAGES[src_stage]:
        return f"interp/{src_stage} may not include the higher stage interp/{dst_stage}"
    if STAGES[dst_stage] == STAGES[src_stage]:
        return f"interp/{src_stage} and interp/{dst_stage} never include each other"
    return None


def check(root):
    """The broken rules, and the number of files read."""
    problems = []
    count = 0
    for folder, dirs, files in os.walk(os.path.join(root, "trova")):
        dirs[:] = sorted(d for d in dirs if d != "testdata")
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            library, stage = place(path)
            if library not in LIBRARIES:
                problems.append(f"{path}:1: trova/{library} has no place in the layer order")
                continue
            if library == "interp" and stage not in STAGES:
                problems.append(f"{path}:1: interp sources live in its stage folders "
                                + ", ".join(STAGES))
                continue
            count += 1
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    if not os.path.isfile(os.path.join(root, target)):
                        problems.append(f"{path}:{number}: {target}: no such file")
                        continue
                    why = broken_rule(path, target)
                    if why:
                        problems.append(f"{path}:{number}: includes {target}: {why}")
    return problems, count


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems, count = check(os.path.abspath(root))
    for p in problems:
        print(p)
    if problems:
        print(f"include check: {len(problems)} include(s) against the layer order", file=sys.stderr)
        return 1
    print(f"include check: {count} files of trova/ follow the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())

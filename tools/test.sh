#!/usr/bin/env bash
# Builds both targets and runs every test under Wine. Complete on a fresh Debian 12 machine.
# The include order of trova/ is checked first (tools/check_includes.py, docs/architecture.md).
set -euo pipefail
. "$(dirname "$0")/setup-lib.sh"
cd "$TROVA_ROOT"

ensure_packages
python3 tools/check_includes.py
configure_and_build "$TROVA_BUILD_X64" x86_64
# The 32-bit programs are compile-checked only: their tests never run here, so they are
# not built (half the build time on a small machine).
configure_and_build "$TROVA_BUILD_X86" i686 -DTROVA_BUILD_TESTS=OFF

tools/wine-env.sh start "$TROVA_BUILD_X64"
trap 'tools/wine-env.sh stop "$TROVA_BUILD_X64"' EXIT

ctest --test-dir "$TROVA_BUILD_X64" --output-on-failure -j "$(nproc)" --timeout 300 "$@"

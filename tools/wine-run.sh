#!/usr/bin/env bash
# Runs a Windows program inside the Wine environment of a build folder:
#   tools/wine-run.sh <build-dir> program.exe [args...]
# The environment must have been started with tools/wine-env.sh start <build-dir>.
# WINE_RUN_DISPLAY, when set, names the X display to use instead of the environment's.
set -euo pipefail
build=${1:?usage: wine-run.sh <build-dir> program.exe [args...]}
shift
envfile=$build/wine.env
if [ ! -f "$envfile" ]; then
  echo "no Wine environment in $build: run tools/wine-env.sh start $build first" >&2
  exit 125
fi
set -a
# shellcheck disable=SC1090
. "$envfile"
set +a
if [ -n "${WINE_RUN_DISPLAY:-}" ]; then export DISPLAY=$WINE_RUN_DISPLAY; fi
unset XVFB_PID WINE_RUN_DISPLAY
exec /usr/lib/wine/wine64 "$@"

#!/usr/bin/env bash
# Runs a Windows program inside the Wine environment of a build folder:
#   tools/wine-run.sh <build-dir> program.exe [args...]
# The environment must have been started with tools/wine-env.sh start <build-dir>.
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
unset XVFB_PID
exec /usr/lib/wine/wine64 "$@"

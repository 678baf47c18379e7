#!/usr/bin/env bash
# Prepares and stops the Wine environment of one build folder:
#   tools/wine-env.sh start <build-dir>   prefix (created once), Xvfb display, persistent wineserver
#   tools/wine-env.sh stop  <build-dir>   ends what start began
# The settings go to <build-dir>/wine.env, which tools/wine-run.sh reads.
set -euo pipefail

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

cmd=${1:?usage: wine-env.sh start|stop <build-dir>}
build=$(cd "${2:?usage: wine-env.sh start|stop <build-dir>}" && pwd)
envfile=$build/wine.env

# Everything Wine starts in the background inherits our stdio; keep it off any pipe
# (ctest would otherwise wait for those services to close it).
quiet() { "$@" </dev/null >/dev/null 2>&1; }

# Xvfb picks a free display number itself and tells it when it is ready: environments
# started at the same moment (tests run in parallel) never end up on one display, where
# one test's pointer moves would reach another test's programs.
start_xvfb() {
  local numberfile=$build/xvfb.display
  n=
  rm -f "$numberfile"
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 9>"$numberfile" &
  xpid=$!
  for _ in $(seq 600); do  # up to 30 s on a loaded machine
    # The number is whole once its line has ended.
    if [ "$(tail -c1 "$numberfile" 2>/dev/null | wc -l)" -eq 1 ]; then
      n=$(tr -dc '0-9' <"$numberfile")
      [ -e "/tmp/.X11-unix/X$n" ] && break
    fi
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$numberfile"
  [ -n "$n" ] && [ -e "/tmp/.X11-unix/X$n" ] || { echo "Xvfb did not start" >&2; exit 1; }
}

stop_env() {
  [ -f "$envfile" ] || return 0
  # shellcheck disable=SC1090
  . "$envfile"
  WINEPREFIX=$WINEPREFIX quiet "$WINESERVER" -k || true
  if [ -n "${XVFB_PID:-}" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
    kill "$XVFB_PID" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$XVFB_PID" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -f "$envfile"
}

start_env() {
  if [ -f "$envfile" ]; then
    # shellcheck disable=SC1090
    . "$envfile"
    if [ -n "${XVFB_PID:-}" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
      WINEPREFIX=$WINEPREFIX quiet "$WINESERVER" -p || true
      return 0
    fi
    rm -f "$envfile"
  fi

  export WINEPREFIX=$build/wineprefix
  export WINEDEBUG=-all
  # Sound goes to a null output: played sounds take their time and end, silently.
  export ALSA_CONFIG_PATH=$build/alsa-null.conf
  printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$ALSA_CONFIG_PATH"
  export WINEDLLOVERRIDES="mscoree,mshtml="

  local n xpid
  start_xvfb
  export DISPLAY=":$n"

  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "creating Wine prefix $WINEPREFIX (once)"
    quiet "$WINE" wineboot -i
    quiet "$WINESERVER" -w
  fi
  quiet "$WINESERVER" -p
  quiet "$WINE" wineboot
  # Without a window manager every hide or destroy of a top-level window waits 2 s.
  quiet "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f

  cat >"$envfile" <<ENV
WINEPREFIX=$WINEPREFIX
DISPLAY=$DISPLAY
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml="
XVFB_PID=$xpid
ALSA_CONFIG_PATH=$ALSA_CONFIG_PATH
ENV
}

case "$cmd" in
  start) start_env ;;
  stop) stop_env ;;
  *) echo "usage: wine-env.sh start|stop <build-dir>" >&2; exit 2 ;;
esac

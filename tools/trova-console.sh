#!/usr/bin/env bash
# Plays a script in Trova on the private virtual display of a build folder and reports
# like a command-line interpreter: the lines the script printed on standard output, an
# uncaught script error (its message and line) on standard error, and Trova's exit code.
#   tools/trova-console.sh <build-dir> <Trova.exe> <script in Windows form> [params...]
# The Wine environment must run (tools/wine-env.sh start <build-dir>). Trova itself is
# unchanged: the printed lines are taken from its log file once the run has ended, and
# message boxes (shown nowhere) from its standard error.
set -uo pipefail
build=${1:?usage: trova-console.sh <build-dir> <Trova.exe> <script> [params...]}
exe=${2:?usage: trova-console.sh <build-dir> <Trova.exe> <script> [params...]}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck disable=SC1091
. "$build/wine.env"

base=$(basename "$exe")
base=${base%.*}
settings="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Roaming/TROVA"
logname="${base^^}.LOG"

# A Windows path of the prefix as a Linux path (through its drive links).
unix_path() {
  local path=$1
  local drive=${path:0:1}
  printf '%s%s' "$WINEPREFIX/dosdevices/${drive,,}:" "$(tr '\\' / <<<"${path:2}")"
}

# The log file Trova writes: SET/LogPath of its settings file, else the settings folder.
log_file() {
  local value
  value=$(awk -F= '{ sub(/\r$/, "") } /^\[/ { in_set = (toupper($0) == "[SET]"); next }
                   in_set && toupper($1) == "LOGPATH" { print substr($0, 9); exit }' \
            "$settings/$base.INI" 2>/dev/null | sed -e 's/^ *"\{0,1\}//' -e 's/"\{0,1\} *$//')
  if [ -z "$value" ]; then
    printf '%s' "$settings/$logname"
  elif [[ "${value^^}" == *GET_* || ! "$value" =~ ^[A-Za-z]: ]]; then
    return 1  # a folder only Trova can work out
  else
    local path
    path=$(unix_path "$value")
    if [[ "$value" == *\\ || -d "$path" ]]; then printf '%s/%s' "${path%/}" "$logname"; else printf '%s' "$path"; fi
  fi
}

work=$(mktemp -d)
[ -n "${TROVA_CONSOLE_KEEP:-}" ] && echo "$work" >&2 || trap 'rm -rf "$work"' EXIT
log=$(log_file) || { log=""; echo "trova-console: the log folder of $base.INI is not a plain path: printed lines are not shown" >&2; }
if [ -n "$log" ] && [ -f "$log" ]; then cp "$log" "$work/before"; else : >"$work/before"; fi

TROVA_TEST_NOBOX=1 "$here/wine-run.sh" "$build" "$exe" "$@" >"$work/stderr" 2>&1
code=$?

if [ -n "$log" ] && [ -f "$log" ]; then cp "$log" "$work/after"; else : >"$work/after"; fi
# The log keeps the lines of earlier runs (at most LogLines of them): the run's own
# lines follow the longest tail of the old log that the new one starts with.
awk 'FILENAME == ARGV[1] { old[++n] = $0; next } { cur[++m] = $0 }
     END {
       for (k = 0; k <= n; k++) {
         if (n - k > m) continue
         same = 1
         for (i = 1; i <= n - k && same; i++) same = (cur[i] == old[k + i])
         if (same) break
       }
       for (i = n - k + 1; i <= m; i++) print cur[i]
     }' "$work/before" "$work/after" |
  sed -e 's/\r$//' -e 's/^[0-9][0-9]\/[0-9][0-9]\/[0-9][0-9] [0-9][0-9]:[0-9][0-9]\(:[0-9][0-9]\)\{0,1\}  //' \
    >"$work/printed"

# Message boxes arrive as "MsgBox [caption] text -> answer" records (a text may run over
# several lines). A box whose text is a printed line is the script's error: its message
# and line go to standard error, and the line is not printed as output. Everything else
# on Trova's standard error passes on unchanged.
awk -v printed="$work/printed" -v out="$work/stdout" '
  function norm(t) {
    gsub(/SyntaxError-[0-9]+/, "SyntaxError", t); gsub(/[ \t\r\n]+/, " ", t)
    sub(/^ /, "", t); sub(/ $/, "", t); return t
  }
  function flush_record(   text) {
    if (record == "") return
    text = record; sub(/^MsgBox \[[^]]*\] /, "", text); sub(/ -> -?[0-9]+$/, "", text)
    if (norm(text) in lines && !taken[norm(text)]++) {
      error_line[norm(text)] = 1; gsub(/\r/, "\n", text); print text > "/dev/stderr"
    } else {
      print record > "/dev/stderr"
    }
    record = ""
  }
  BEGIN { while ((getline line < printed) > 0) { all[++count] = line; lines[norm(line)] = 1 } }
  {
    if (record == "" && $0 !~ /^MsgBox \[/) { print > "/dev/stderr"; next }
    if ($0 ~ /^MsgBox \[/) flush_record()
    record = record == "" ? $0 : record "\n" $0
    if (record ~ / -> -?[0-9]+$/) flush_record()
  }
  END {
    flush_record()
    for (i = 1; i <= count; i++) if (!(norm(all[i]) in error_line)) print all[i] > out
  }' "$work/stderr"
[ -f "$work/stdout" ] && cat "$work/stdout"
exit "$code"

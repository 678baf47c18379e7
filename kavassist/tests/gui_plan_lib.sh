# Shared by the plan's GUI tests (sourced after gui_lib.sh): the clipboard stand-in, the main
# window's lists, a patient comparison (posted input is handled after a read would be) and the
# answer to a file dialog.
CLIPPUT=$BUILD/kavassist/doubles/clipput.exe
PLAN=$FIXTURES/plan
MAIN=(--class frmKAVaps --exe KAVassist2.exe)

start_main() {
  start_kav
  drive wait "${MAIN[@]}" --timeout 30000 >/dev/null || fail "no main window"
}
# clip <fixture>: its text goes on the clipboard as the star chart puts it there.
clip() { $WINE_RUN "$CLIPPUT" --file "$(win_path "$PLAN/$1")" || fail "clipput $1"; }
clipboard() { $WINE_RUN "$CLIPPUT" --get; }
# rows <id>: the items of a list of the main window, one per line (CR LF inside shown as \r\n).
rows() { drive items "${MAIN[@]}" --all --id "$1" | tr -d '\r'; }
count_rows() { rows "$1" | grep -c .; }
text_of() { drive text "${MAIN[@]}" --all --id "$1" | tr -d '\r'; }
# soon <what> <expected> <command...>: the command's output becomes the expected text within 5 s.
soon() {
  local what=$1 expected=$2 actual
  shift 2
  for _ in $(seq 50); do
    actual=$("$@")
    [ "$actual" == "$expected" ] && return 0
    sleep 0.1
  done
  fail "$what: expected [$expected], got [$actual]"
}
# file_dialog <dialog> <path or "cancel">: answers a file dialog of the program.
file_dialog() {
  local -n dialog=$1
  drive wait "${dialog[@]}" --timeout 10000 >/dev/null || { fail "no file dialog"; return; }
  if [ "$2" == cancel ]; then
    drive command "${dialog[@]}" --id 2
  else
    drive settext "${dialog[@]}" --id 1148 --child-class Edit --text "$2" || fail "no file name box"
    drive command "${dialog[@]}" --id 1
  fi
  drive gone "${dialog[@]}" --timeout 10000 || fail "the file dialog stayed"
}
# The target list's rows joined by "|".
targets() { rows 1130 | paste -sd'|'; }
mouse() { drive mouse "${MAIN[@]}" "$@"; }

/*
 * Turns the written arguments of the dialog commands into typed parameters, has the dialog shown
 * and stores the answer in result. Most handlers pass the work to SyncMsgBox or SyncGuiCall, whose
 * lambdas use the handler's locals by reference, so an answer may be read only after the call has
 * returned. Balloons give no answer and choose between a direct call, a queued one and
 * RunOnGuiThread. RegisterDialogBuiltins binds the command names to the handlers.
 */
#include "trova/builtins/dialog_builtins.h"

#include <cmath>
#include <string>
#include <vector>

#include "trova/builtins/balloon.h"
#include "trova/builtins/input_box.h"
#include "trova/builtins/msgbox_dialog.h"
#include "trova/builtins/popup_menu.h"
#include "trova/builtins/select_box.h"
#include "trova/common/numbers.h"
#include "trova/common/strconv.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/services.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/array_access.h"
#include "trova/interp/eval/builtin_args.h"
#include "trova/interp/host/error_report.h"
#include "trova/interp/threads/thread_sync.h"

namespace trova {
namespace {

// An omitted coordinate (not written, or written empty) is -1.
int32_t CoordinateArg(const TBuiltinArgs& args, int32_t i) {
  return args.Count > i && !args.Text(i).empty() ? args.Int32(i) : -1;
}

// --- MSGBOX

void MsgBoxHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  const int32_t buttons = args.Count > 1 ? args.Int32(1) : 0;
  const int32_t focus = args.Count > 4 ? CheckedInt32(args.Int(4), 0, INT32_MAX) : 0;
  const bool links = args.Count > 5 && args.Dbl(5) != 0;
  result = Value::Int32(
      SyncMsgBox(s, scope, args.Text(0), buttons, CoordinateArg(args, 2), CoordinateArg(args, 3), focus, links));
}

// --- INPUT

void InputHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  const bool password = args.Count >= 3 && args.Dbl(2) != 0;
  const int32_t x = args.Count >= 5 ? args.Int32(3) : -1;
  const int32_t y = args.Count >= 5 ? args.Int32(4) : -1;
  std::wstring text;
  const bool confirmed = SyncGuiCall(s, scope, TGuiWork::Input, [&] {
    return InputBuiltin(s, args.Text(0), args.Text(1), password, x, y, args.Count, text);
  });
  result = InputResultValue(confirmed, text);
}

// --- SLCTBOX

// A written argument that stands for one number (no array, hash table or list): its
// value truncated, in `out`.
bool SingleNumberArg(TUScript& s, const std::wstring& text, const std::vector<std::wstring>& expanded,
                     THensuFmt& scope, int32_t& out) {
  if (expanded.size() != 1 || !IsNumericText(expanded[0], false, false)) return false;
  TArrayRange range;
  // An array reference is refused even when it expands to one numeric entry, so its content stays
  // a list item.
  if (ResolveArrayRef(s, text, true, scope, range) >= 0) return false;
  const double value = std::trunc(TextToNumber(TrimView(expanded[0])));
  // Clamped before the cast, because converting a double outside the int32_t range is undefined:
  // 1e12 gives INT32_MAX, while 12.9 was already cut to 12.
  out = value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : int32_t(value);
  return true;
}

// Tests the written text, not its value: a missing argument and a literal pair of quotes both
// count as empty.
bool IsEmptyLiteral(const TBuiltinArgs& args, int32_t i) { return args.Count <= i || args.Text(i) == L"\"\""; }

void SlctBoxHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  const int32_t options = args.Int32(0);
  const int32_t timeout = args.Int32(1);
  std::vector<std::wstring> list, part;
  bool numbers[2] = {false, false};
  int32_t position[2] = {-1, -1};
  for (int32_t i = 2; i < args.Count; ++i) {
    part.clear();
    ExpandArgToList(s, part, args.Text(i), scope);
    // Must run before the loop below moves the entries out of part.
    if (i <= 3) numbers[i - 2] = SingleNumberArg(s, args.Text(i), part, scope, position[i - 2]);
    for (std::wstring& entry : part)
      if (!entry.empty()) list.push_back(std::move(entry));
  }
  // Only two separately written numbers make a position; array entries never do.
  const bool atPosition = numbers[0] && numbers[1];
  // Each number came from exactly one entry, so the two stand first in the list: 100, 200, "a",
  // "b" leaves "a", "b" at (100, 200).
  if (atPosition) list.erase(list.begin(), list.begin() + 2);
  // The loop dropped empty entries, so an empty first text is put back here; otherwise the next
  // entry would move into its place.
  if (atPosition ? IsEmptyLiteral(args, 4) : IsEmptyLiteral(args, 2)) list.insert(list.begin(), std::wstring());
  // If the abort flag is up after the arguments were expanded, no box is shown and result is left
  // alone.
  if (s.AbortFlag) return;
  const TSlctChoice choice = SyncGuiCall(s, scope, TGuiWork::SlctBox, [&] {
    return SlctBoxBuiltin(s, list, options, timeout, atPosition, position[0], position[1]);
  });
  result = SlctResultValue(options, choice);
}

// --- POPUPMENU

void PopupMenuHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  // Stays the answer for an empty menu and after a parameter error.
  result = Value::Int32(-1);
  std::vector<std::wstring> list;
  ExpandArgsToList(s, list, args, 0, 1, false, scope);
  std::wstring text;
  for (const std::wstring& entry : list) {
    if (!text.empty()) text += L'\r';
    text += entry;
  }
  if (text.empty()) return;
  int32_t x = -1, y = -1;
  if (args.Count >= 3 && !args.Text(1).empty() && !args.Text(2).empty()) {
    x = args.Int32(1);
    y = args.Int32(2);
  }
  const int32_t chosen =
      SyncGuiCall(s, scope, TGuiWork::PopupMenu, [&] { return PopupMenuBuiltin(s, text, x, y); });
  if (chosen == kPopupMenuFailed) {
    ScriptError(s, L"PopupMenu: Parameter Error", scope, true, false);
    return;
  }
  result = Value::Int32(chosen);
}

// --- FUKIDASI and BALLOON

void BalloonHandler(TUScript& s, const TBuiltinArgs& args, Value&, THensuFmt& scope) {
  TBalloonArgs a{args.Text(0), args.Int32(1), args.Int32(2), args.Int32(3), args.Int32(4), args.Text(5),
                 args.Int32(6), args.Int32(7), args.Int32(8), args.Int32(9)};
  if (OnGuiThread(s)) {
    BalloonBuiltin(s, -1, 0, a);
    return;
  }
  // Balloons live on the GUI thread only; while it is stuck the work waits in its queue.
  const int32_t slot = ScopeThreadSlot(s, scope);
  // Taken here, since inside the lambda GetCurrentThreadId would name the GUI thread.
  const uintptr_t owner = GetCurrentThreadId();
  if (MainThreadBusy(s)) {
    // The queued work may run after this handler has returned, so slot, owner and the arguments
    // are copied; only the script is held by reference and must outlive the queue entry.
    PostToGuiThread(s, [&s, slot, owner, a] { BalloonBuiltin(s, slot, owner, a); });
    return;
  }
  const CreThread* thread = ThreadOfScope(s, scope);
  // This lambda uses the locals by reference, so its work must be done before the call returns.
  RunOnGuiThread(s, [&] { BalloonBuiltin(s, slot, owner, a); }, thread ? thread->HandOverDone() : nullptr);
}

}  // namespace

void RegisterDialogBuiltins(TBuiltinFiller& fill) {
  fill.Fill(L"MSGBOX", &MsgBoxHandler);
  fill.Fill(L"INPUT", &InputHandler);
  fill.Fill(L"SLCTBOX", &SlctBoxHandler);
  fill.Fill(L"POPUPMENU", &PopupMenuHandler);
  fill.Fill(L"FUKIDASI", &BalloonHandler);
  fill.Fill(L"BALLOON", &BalloonHandler);
}

void WireDialogServices(TScriptServices& services) {
  services.ShowMsgBox = &ShowMsgBox;
  services.FreePopupMenu = &FreePopupMenu;
  services.HideBalloons = &HideBalloons;
  services.HideThreadBalloon = &HideThreadBalloon;
}

}  // namespace trova

/*
 * Lets a run survive an error if the user agrees; the decision to end is left in AbortFlag, as
 * nothing is returned. The message and its line are stored in the scope first, so that a TRY can
 * take them. Only when none does is the input lock released and a box handed to the GUI thread.
 */
#include "trova/interp/threads/ask_abort.h"

#include <windows.h>

#include <string>

#include "trova/common/app_messages.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/host/error_report.h"
#include "trova/interp/host/gui_handover.h"
#include "trova/interp/threads/script_threads.h"

namespace trova {

void AskAbort(TUScript& s, std::wstring_view message, THensuFmt& scope) {
  // A run that is already ending asks nothing, so one abort does not bring further boxes.
  if (s.AbortFlag || StopRequested(s, scope)) return;
  scope.TryErrMsg.assign(Trimmed(message));
  scope.TryErrLine = ErrorLocation(s, scope);
  const bool insideTry = !scope.TryStack.empty();
  if (TakenByTry(s, scope)) return;
  ReleaseInputLockForReport(s, scope);
  const HWND owner = ShellOf(s).MainWindowHandle();
  // The box belongs to the GUI thread, as every box of a script thread does.
  auto ask = [&](const std::wstring& text, UINT style) {
    auto show = [&] { return MsgBox(owner, text, style, L""); };
    const CreThread* thread = ThreadOfScope(s, scope);
    try {
      return HandOverGuiWork(s, TGuiWork::MsgBox, show, thread ? thread->HandOverDone() : nullptr);
    } catch (const std::exception&) {
      // A failed hand-over still yields an answer, the default for this style, instead of an
      // exception leaving AskAbort.
      return MsgBoxDefaultAnswer(style);
    }
  };
  if (insideTry) {
    ask(scope.TryErrMsg, MB_OK);
    s.AbortFlag = 1;
    return;
  }
  const std::wstring question =
      scope.TryErrMsg + L"\r" + Msg(L"Do you want to abort?", L"中断しますか？");
  if (ask(question, MB_YESNO) == IDYES) s.AbortFlag = 1;
}

}  // namespace trova

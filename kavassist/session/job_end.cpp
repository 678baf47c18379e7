/*
 * Asks whether to shut down once the exposures are finished and says yes itself when the countdown
 * ends. JobEndDialog::Ask creates a fresh form for each question; the form's Ask loads it,
 * disables the owner and runs a message loop until the form is unloaded. Buttons and countdown
 * both end in a click handler that stores JobEndConfirmed before unloading, and Ask returns that
 * value.
 */
#include "kavassist/session/job_end.h"

#include <commctrl.h>

#include "kavassist/forms/twips.h"

namespace kav::session {
namespace {

// Serves as both tick limit and bar range; the text of Label3 names the same 30 seconds and must
// be changed with it.
constexpr int kSeconds = 30;
constexpr int kWidth = 5400, kHeight = 2700;  // twips

// A form's message loop until the form is gone; a quit request is left for the main loop.
void RunModal(forms::Form& form) {
  MSG message;
  while (form.Loaded()) {
    // No window filter: the thread's other windows and timers keep getting their messages while
    // the question is open.
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      // The quit message has been consumed here, so it is posted again; otherwise the main loop
      // would never see it.
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      form.Unload();
      return;
    }
    // Handles the dialog keys, such as Tab between the buttons; messages it has processed must not
    // be dispatched again.
    if (IsDialogMessageW(form.Handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

bool frmJobEnd::Load(HWND owner) {
  if (!CreateForm(L"frmJobEnd", L"連続撮影終了", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                  WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_CONTROLPARENT, kWidth, kHeight, nullptr, owner)) {
    return false;
  }
  HWND h = Handle();
  bool ok = Label1.Create(h, L"撮影が全て終了しました。", {240, 180, 4800, 300}, 0);
  // With ok on the right each control is still created after a failure, and the failure is
  // remembered.
  ok = Label2.Create(h, L"シャットダウン処理を実行しますか？", {240, 540, 4800, 300}, 0) && ok;
  ok = Label3.Create(h, L"３０秒後に自動的にシャットダウンを開始します。", {240, 900, 4800, 300}, 0) && ok;
  ok = OKButton.Create(h, L"はい", {1200, 1380, 1200, 420}, IDOK, true) && ok;
  ok = CancelButton.Create(h, L"いいえ", {2760, 1380, 1200, 420}, IDCANCEL) && ok;
  const forms::Twips& t = forms::Twips::Screen();
  ProgressBar1 = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, t.X(240), t.Y(1920), t.X(4800),
                                 t.Y(120), h, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!ok || !ProgressBar1) return false;
  LOGFONTW font = {};
  GetObjectW(forms::FormFont(), sizeof(font), &font);
  font.lfWeight = FW_BOLD;
  // Static, so the bold font is made once and shared by later dialogs.
  static HFONT bold = CreateFontIndirectW(&font);
  Label1.SetFont(bold);
  Label3.SetColors(RGB(255, 255, 0), GetSysColor(COLOR_BTNFACE));
  OKButton.onClick = [this] {
    JobEndConfirmed = true;
    Unload();
  };
  CancelButton.onClick = [this] {
    JobEndConfirmed = false;
    Unload();
  };
  // Centred over the main window.
  RECT main = {}, own = {};
  GetWindowRect(owner, &main);
  GetWindowRect(h, &own);
  const int width = own.right - own.left, height = own.bottom - own.top;
  SetWindowPos(h, HWND_TOPMOST, main.left + ((main.right - main.left) - width) / 2,
               main.top + ((main.bottom - main.top) - height) / 2, 0, 0, SWP_NOSIZE);
  // The starting answer is no, so closing the form without confirming does not count as consent.
  JobEndConfirmed = false;
  ticks_ = 0;
  SendMessageW(ProgressBar1, PBM_SETRANGE32, 0, kSeconds);
  SendMessageW(ProgressBar1, PBM_SETPOS, 0, 0);
  JobEndTimer.onTimer = [this] { Tick(); };
  JobEndTimer.SetInterval(1000);
  JobEndTimer.SetEnabled(true);
  return true;
}

void frmJobEnd::Tick() {
  // Ticks 1 to 29 only move the bar; the 30th falls through and confirms.
  if (++ticks_ < kSeconds) {
    SendMessageW(ProgressBar1, PBM_SETPOS, ticks_, 0);
    return;
  }
  // Stopped before the click, so no further tick can follow while the form goes away.
  JobEndTimer.SetEnabled(false);
  OKButton.Click();
}

bool frmJobEnd::Ask(HWND owner) {
  if (!Load(owner)) {
    // A partly built form is removed, and the answer is no, since nobody could see the question.
    Unload();
    return false;
  }
  // Remembered so that an owner that was already disabled is not enabled afterwards.
  const bool ownerEnabled = owner && IsWindowEnabled(owner);
  if (ownerEnabled) EnableWindow(owner, FALSE);
  Show();
  RunModal(*this);
  JobEndTimer.SetEnabled(false);
  if (ownerEnabled) EnableWindow(owner, TRUE);
  return JobEndConfirmed;
}

bool JobEndDialog::Ask(HWND owner) {
  frmJobEnd dialog;
  return dialog.Ask(owner);
}

}  // namespace kav::session

/*
 * Pumps the calling thread's messages and answers message boxes, really or in place of a user.
 * MsgBox tries its routes in a fixed order: an installed hook, then the environment switch, which
 * logs the box and returns its default button, and last the system box. The hook is a process-wide
 * atomic, and the switch is read once, so changing the variable after its first use has no effect.
 */
#include "trova/common/app_messages.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "trova/common/strconv.h"

namespace trova {

namespace {

std::atomic<MsgBoxHook> g_hook{nullptr};

bool NoBoxFromEnvironment() {
  static const bool on = [] {
    wchar_t buf[8];
    const DWORD n = GetEnvironmentVariableW(L"TROVA_TEST_NOBOX", buf, 8);
    // The call returns 0 for a missing variable and the needed size when the buffer is too small,
    // so only 1 to 7 means buf was filled. Just the first character is compared.
    return n > 0 && n < 8 && buf[0] == L'1';
  }();
  return on;
}

}  // namespace

bool TestNoBoxMode() noexcept { return NoBoxFromEnvironment(); }

void WriteTestBoxLine(std::wstring_view line) {
  std::wstring text(line);
  text += L'\n';
  const std::string bytes = WideToUtf8(text);
  DWORD written = 0;
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  // A process without a standard error handle loses the line silently.
  if (err && err != INVALID_HANDLE_VALUE) WriteFile(err, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

namespace {

int LogAndAnswer(std::wstring_view text, UINT style, std::wstring_view caption) {
  const int answer = MsgBoxDefaultAnswer(style);
  std::wstring line = L"MsgBox [";
  line.append(caption);
  line += L"] ";
  line.append(text);
  line += L" -> " + std::to_wstring(answer);
  WriteTestBoxLine(line);
  return answer;
}

}  // namespace

void PumpMessages(int n) {
  MSG msg;
  for (int i = 0; i < n; ++i) {
    Sleep(0);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Without posting it again, the quit request would be swallowed here and the caller's own
        // message loop would run on.
        PostQuitMessage(int(msg.wParam));
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

int MsgBoxDefaultAnswer(UINT style) noexcept {
  // Rows follow the MB_ type values 0 to 6, columns the default button; types with fewer than
  // three buttons repeat their last one.
  static const int kButtons[7][3] = {
      {IDOK, IDOK, IDOK},
      {IDOK, IDCANCEL, IDCANCEL},
      {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL},
      {IDYES, IDNO, IDNO},
      {IDRETRY, IDCANCEL, IDCANCEL},
      {IDCANCEL, IDTRYAGAIN, IDCONTINUE},
  };
  const UINT type = style & MB_TYPEMASK;
  if (type > 6) return IDOK;
  // MB_DEFBUTTON2 is 0x100 and shifts to 1, so MB_YESNO with it answers IDNO. A fourth default
  // button has no column and falls back to the first.
  UINT def = (style & MB_DEFMASK) >> 8;
  if (def > 2) def = 0;
  return kButtons[type][def];
}

void SetMsgBoxHook(MsgBoxHook hook) noexcept { g_hook.store(hook); }

MsgBoxHook CurrentMsgBoxHook() noexcept { return g_hook.load(); }

int MsgBox(HWND owner, std::wstring_view text, UINT style, std::wstring_view caption) {
  // The hook is loaded once into a local, so another thread clearing it cannot turn it null
  // between the test and the call.
  if (const MsgBoxHook hook = g_hook.load()) return hook(owner, text, style, caption);
  if (NoBoxFromEnvironment()) return LogAndAnswer(text, style, caption);
  // A view need not end in a null character, which MessageBoxW requires, hence the copies.
  const std::wstring t(text), c(caption);
  return MessageBoxW(owner, t.c_str(), caption.empty() ? nullptr : c.c_str(), style);
}

}  // namespace trova

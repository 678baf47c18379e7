// The global command hook of high mode. It runs inside other programs: it does nothing
// but look at the message and post a note to the recording process.
#include "trova/rectqv/rec_shared.h"

namespace rectqv {

namespace {

constexpr wchar_t kMappingName[] = L"TrovaRecTqvSharedState";

HINSTANCE g_module = nullptr;

bool IsRecordedSysCommand(WPARAM command) {
  switch (command & 0xFFF0) {
    case SC_MINIMIZE:
    case SC_MAXIMIZE:
    case SC_CLOSE:
    case SC_RESTORE:
      return true;
    default:
      return false;
  }
}

// Menu and accelerator commands carry no control; of the control notifications only a
// button click counts (edit fields notify on every change).
bool IsRecordedCommand(WPARAM wParam, LPARAM lParam) {
  return lParam == 0 || HIWORD(wParam) == BN_CLICKED;
}

void Observe(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_COMMAND && msg != WM_SYSCOMMAND) return;
  TSharedState* shared = SharedState(false);
  if (shared == nullptr || shared->active == 0) return;
  const HWND receiver = reinterpret_cast<HWND>(static_cast<UINT_PTR>(shared->receiver));
  if (msg == WM_COMMAND) {
    const HWND target = reinterpret_cast<HWND>(static_cast<UINT_PTR>(shared->cmdTarget));
    if (target != nullptr && window == target && IsRecordedCommand(wParam, lParam)) {
      PostMessageW(receiver, kMsgCommand, wParam, 0);
    }
  } else if (IsRecordedSysCommand(wParam)) {
    PostMessageW(receiver, kMsgSysCommand, wParam & 0xFFF0, reinterpret_cast<LPARAM>(window));
  }
}

}  // namespace

HINSTANCE ModuleInstance() { return g_module; }

TSharedState* SharedState(bool create) {
  static TSharedState* state = nullptr;
  if (state != nullptr) return state;
  HANDLE mapping = create ? CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                               sizeof(TSharedState), kMappingName)
                          : OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kMappingName);
  if (mapping == nullptr) return nullptr;
  // The mapping stays open for the life of the process: the hook may run at any time.
  state = static_cast<TSharedState*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  return state;
}

LRESULT CALLBACK CommandSendHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    Observe(sent->hwnd, sent->message, sent->wParam, sent->lParam);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CommandPostHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wParam == PM_REMOVE) {
    const auto* posted = reinterpret_cast<const MSG*>(lParam);
    Observe(posted->hwnd, posted->message, posted->wParam, posted->lParam);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace rectqv

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    rectqv::g_module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

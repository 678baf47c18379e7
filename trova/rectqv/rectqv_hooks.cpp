// RecTqv.dll at work: a thread of its own owns the low-level keyboard and mouse hooks (and,
// in high mode, the global command hook) and a message loop; each event becomes one line
// of the queue, stamped with the milliseconds since the previous event.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "trova/rectqv/rec_queue.h"
#include "trova/rectqv/rec_shared.h"
#include "trova/rectqv/rectqv_exports.h"

namespace rectqv {

namespace {

constexpr wchar_t kReceiverClass[] = L"TrovaRecTqvReceiver";

struct TRecorder {
  std::thread thread;
  DWORD threadId = 0;
  std::atomic<HWND> cmdTarget{nullptr};
  TDelayClock clock;  // hook thread only
  // The last left press, for the double click that low-level hooks never report.
  DWORD lastLeftTime = 0;
  POINT lastLeftAt{};
  bool lastLeftCounted = false;
  bool high = false;
};

TRecorder g_rec;

void PushEvent(std::wstring line, DWORD time) {
  line += L',';
  line += std::to_wstring(g_rec.clock.Stamp(time != 0 ? time : GetTickCount()));
  Queue().Push(std::move(line));
}

void PushMouse(UINT msg, POINT at, DWORD time) {
  PushEvent(L"M," + std::to_wstring(msg) + L',' + std::to_wstring(at.x) + L',' + std::to_wstring(at.y),
            time);
}

// A second left press within the double-click time and rectangle of the first.
bool IsDoubleClick(POINT at, DWORD time) {
  const bool inPlace = std::abs(at.x - g_rec.lastLeftAt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                    std::abs(at.y - g_rec.lastLeftAt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  const bool dbl = g_rec.lastLeftCounted && inPlace && time - g_rec.lastLeftTime <= GetDoubleClickTime();
  // A third press starts a new pair.
  g_rec.lastLeftCounted = !dbl;
  g_rec.lastLeftTime = time;
  g_rec.lastLeftAt = at;
  return dbl;
}

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    PushEvent(L"K," + std::to_wstring(key->vkCode) + L',' + std::to_wstring(wParam), key->time);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* mouse = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    const UINT msg = static_cast<UINT>(wParam);
    const DWORD time = mouse->time != 0 ? mouse->time : GetTickCount();
    PushMouse(msg, mouse->pt, time);
    if (msg == WM_LBUTTONDOWN && IsDoubleClick(mouse->pt, time)) {
      PushMouse(WM_LBUTTONDBLCLK, mouse->pt, time);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK ReceiverProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kMsgCommand) {
    Queue().Push(L"C," + std::to_wstring(wParam));
    return 0;
  }
  if (msg == kMsgSysCommand) {
    Queue().Push(L"S," + std::to_wstring(wParam) + L',' +
                 std::to_wstring(static_cast<unsigned long long>(lParam)));
    return 0;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}

HWND CreateReceiver() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &ReceiverProc;
  wc.hInstance = ModuleInstance();
  wc.lpszClassName = kReceiverClass;
  RegisterClassExW(&wc);  // fails harmlessly when registered by an earlier start
  return CreateWindowExW(0, kReceiverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         ModuleInstance(), nullptr);
}

void HookThread(bool high, HANDLE ready) {
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists from here
  g_rec.threadId = GetCurrentThreadId();
  HHOOK keyboard = SetWindowsHookExW(WH_KEYBOARD_LL, &KeyboardHookProc, ModuleInstance(), 0);
  HHOOK mouse = SetWindowsHookExW(WH_MOUSE_LL, &MouseHookProc, ModuleInstance(), 0);
  HWND receiver = nullptr;
  HHOOK sent = nullptr;
  HHOOK posted = nullptr;
  TSharedState* shared = high ? SharedState(true) : nullptr;
  if (shared != nullptr) {
    receiver = CreateReceiver();
    shared->receiver = reinterpret_cast<UINT_PTR>(receiver);
    shared->cmdTarget = reinterpret_cast<UINT_PTR>(g_rec.cmdTarget.load());
    InterlockedExchange(&shared->active, 1);
    sent = SetWindowsHookExW(WH_CALLWNDPROC, &CommandSendHookProc, ModuleInstance(), 0);
    posted = SetWindowsHookExW(WH_GETMESSAGE, &CommandPostHookProc, ModuleInstance(), 0);
  }
  SetEvent(ready);
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  if (shared != nullptr) InterlockedExchange(&shared->active, 0);
  for (HHOOK hook : {posted, sent, mouse, keyboard}) {
    if (hook != nullptr) UnhookWindowsHookEx(hook);
  }
  if (receiver != nullptr) DestroyWindow(receiver);
}

}  // namespace

}  // namespace rectqv

using rectqv::g_rec;

void WINAPI Start_Rec(BOOL high) {
  Stop_Rec();
  rectqv::Queue().Clear();
  g_rec.clock.Reset();
  g_rec.lastLeftCounted = false;
  g_rec.high = (high & 0xFF) != 0;
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_rec.thread = std::thread(&rectqv::HookThread, g_rec.high, ready);
  // Events right after the start are caught: the hooks are in place on return.
  WaitForSingleObject(ready, 5000);
  CloseHandle(ready);
}

void WINAPI Stop_Rec() {
  if (!g_rec.thread.joinable()) return;
  // The queue stays: what was recorded last is still read after the stop.
  for (int i = 0; i < 1000 && !PostThreadMessageW(g_rec.threadId, WM_QUIT, 0, 0); ++i) Sleep(1);
  g_rec.thread.join();
  g_rec.threadId = 0;
}

const wchar_t* WINAPI Read_Rec() { return rectqv::Queue().Pop(); }

void WINAPI Set_CmdHnd(HWND window) {
  g_rec.cmdTarget = window;
  if (rectqv::TSharedState* shared = rectqv::SharedState(false)) {
    shared->cmdTarget = reinterpret_cast<UINT_PTR>(window);
  }
}

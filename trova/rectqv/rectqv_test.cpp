// RecTqv.dll alone: loaded by name as the shell does, driven with injected input and with
// commands sent to a window of another process.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "trova/common/win_handle.h"
#include "trova/shell/recorder_library.h"

namespace {

std::wstring WindowsPath(const char* linuxPath) {
  std::wstring path = L"Z:";
  for (const char* p = linuxPath; *p != '\0'; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
  return path;
}

struct TLibrary : trova::TRecorderLibrary {
  TLibrary() { Load(WindowsPath(RECTQV_DLL)); }
  std::vector<std::wstring> ReadAll() {
    std::vector<std::wstring> lines;
    for (const wchar_t* line = ReadRec(); line != nullptr && *line != 0; line = ReadRec()) {
      lines.push_back(line);
    }
    return lines;
  }
};

// The test's target window in a process of its own.
class TTargetProcess {
 public:
  TTargetProcess() {
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    std::wstring command = L"\"" + WindowsPath(REC_TARGET_EXE) + L"\"";
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
    process_.reset(pi.hProcess);
    CloseHandle(pi.hThread);
    WaitForInputIdle(pi.hProcess, 10000);
    for (int i = 0; i < 200 && window == nullptr; ++i) {
      window = FindWindowW(L"RecTqvTarget", nullptr);
      if (window == nullptr) Sleep(25);
    }
    button = GetDlgItem(window, 1001);
    edit = GetDlgItem(window, 1002);
  }
  ~TTargetProcess() {
    if (window != nullptr) PostMessageW(window, WM_CLOSE, 0, 0);
    if (process_) WaitForSingleObject(process_.get(), 5000);
  }
  HWND window = nullptr;
  HWND button = nullptr;
  HWND edit = nullptr;

 private:
  trova::UniqueHandle process_;
};

void SendCommands(const TTargetProcess& target) {
  SendMessageW(target.window, WM_COMMAND, 40001, 0);                                  // a menu item
  SendMessageW(target.button, BM_CLICK, 0, 0);                                        // a button
  SendMessageW(target.window, WM_COMMAND, MAKEWPARAM(1002, EN_CHANGE), reinterpret_cast<LPARAM>(target.edit));
  SendMessageW(target.window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  PostMessageW(target.window, WM_COMMAND, 40002, 0);                                  // a posted one
}

// The C and S lines read until `wanted` of them came or the rounds (10 ms each) ran out.
std::vector<std::wstring> ReadCommandLines(TLibrary& lib, size_t wanted, int rounds = 300) {
  std::vector<std::wstring> found;
  for (int i = 0; i < rounds && found.size() < wanted; ++i) {
    for (const std::wstring& line : lib.ReadAll()) {
      if (line.rfind(L"C,", 0) == 0 || line.rfind(L"S,", 0) == 0) found.push_back(line);
    }
    if (found.size() < wanted) Sleep(10);
  }
  return found;
}

TEST(RecTqvLibrary, HighModeReportsCommandsOfTheNamedWindowOnly) {
  TLibrary lib;
  ASSERT_TRUE(lib.Complete());
  TTargetProcess target;
  ASSERT_NE(target.window, nullptr);
  lib.SetCmdHnd(target.window);
  lib.StartRec(TRUE);
  SendCommands(target);
  const std::wstring minimise = L"S,61472," + std::to_wstring(reinterpret_cast<UINT_PTR>(target.window));
  EXPECT_EQ(ReadCommandLines(lib, 4),
            (std::vector<std::wstring>{L"C,40001", L"C,1001", minimise, L"C,40002"}));
  lib.StopRec();

  // Low mode: the same commands give no command lines; starting again is clean.
  lib.StartRec(FALSE);
  SendCommands(target);
  EXPECT_TRUE(ReadCommandLines(lib, 1, 50).empty());
  lib.StopRec();
  lib.StartRec(TRUE);
  SendMessageW(target.window, WM_COMMAND, 40003, 0);
  EXPECT_EQ(ReadCommandLines(lib, 1), std::vector<std::wstring>{L"C,40003"});
  lib.StopRec();
}

INPUT FunctionKey(int i, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = static_cast<WORD>(VK_F13 + i % 12);
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

// Keys F13..F24 (no program acts on them) pressed and released thousands of times while
// another thread reads: every event arrives once, in order, with its delay field.
TEST(RecTqvLibrary, InjectedEventsArriveCompleteAndInOrderWhileRead) {
  TLibrary lib;
  ASSERT_TRUE(lib.Complete());
  constexpr int kPresses = 1000;
  lib.StartRec(FALSE);
  std::atomic<bool> injecting{true};
  std::vector<std::wstring> lines;
  std::thread reader([&] {
    while (injecting) {
      for (std::wstring& line : lib.ReadAll()) lines.push_back(std::move(line));
      Sleep(1);
    }
  });
  // The cursor "moves" to where it is: a mouse line without disturbing anything.
  POINT at{};
  GetCursorPos(&at);
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dx = at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
  move.mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &move, sizeof(INPUT));
  for (int i = 0; i < kPresses; i += 50) {
    std::vector<INPUT> batch;
    for (int k = i; k < i + 50; ++k) {
      batch.push_back(FunctionKey(k, false));
      batch.push_back(FunctionKey(k, true));
    }
    ASSERT_EQ(SendInput(static_cast<UINT>(batch.size()), batch.data(), sizeof(INPUT)), batch.size());
  }
  lib.StopRec();
  injecting = false;
  reader.join();
  for (std::wstring& line : lib.ReadAll()) lines.push_back(std::move(line));  // kept past the stop

  std::vector<std::wstring> keys;
  bool sawMove = false;
  for (const std::wstring& line : lines) {
    const size_t last = line.rfind(L',');
    ASSERT_NE(last, std::wstring::npos) << line;
    const std::wstring head = line.substr(0, last);
    if (line.rfind(L"M,512,", 0) == 0) sawMove = true;
    // Only our keys count: other programs of the environment may type at the same time.
    if (line.rfind(L"K,", 0) == 0) {
      const int vk = _wtoi(line.c_str() + 2);
      if (vk >= VK_F13 && vk <= VK_F24) keys.push_back(head);
    }
  }
  EXPECT_TRUE(sawMove);
  ASSERT_EQ(keys.size(), 2u * kPresses);
  for (int k = 0; k < kPresses; ++k) {
    const std::wstring vk = std::to_wstring(VK_F13 + k % 12);
    ASSERT_EQ(keys[2 * k], L"K," + vk + L",256") << k;
    ASSERT_EQ(keys[2 * k + 1], L"K," + vk + L",257") << k;
  }
  EXPECT_EQ(lib.ReadRec(), nullptr);
}

}  // namespace

/*
 * Starts programs with CreateProcessW and, for ExecProgram, either waits for the end and returns
 * the exit code or finds the new window, places it and returns its id. The command line text
 * decides two things: the start folder, and whether the window is looked for by process id or
 * taken from the foreground. The waits go in short slices that check ScriptStopAsked, so a stopped
 * script does not hang on a foreign program. Functions taking a script pointer also work with
 * null; they then serve no messages and see no stop request.
 */
#include "trova/builtins/process_exec.h"

#include "trova/common/strconv.h"
#include "trova/common/textfile.h"
#include "trova/interp/core/script.h"
#include "trova/interp/host/message_service.h"
#include "trova/winauto/window_ids.h"

namespace trova {

namespace {

constexpr DWORD kReadyWaitMs = 20000;
constexpr DWORD kReadyWaitPanelMs = 500;
// The longest single wait before a stop request is looked at again.
constexpr DWORD kReadySliceMs = 100;

// The text before the command line's last ".", without double quotes.
std::wstring HeadBeforeLastDot(const std::wstring& commandLine) {
  const size_t dot = commandLine.rfind(L'.');
  const size_t end = dot == std::wstring::npos ? commandLine.size() : dot;
  std::wstring head;
  head.reserve(end);
  for (size_t i = 0; i < end; ++i)
    if (commandLine[i] != L'"') head += commandLine[i];
  return head;
}

// One coordinate other than -1 is enough to set a position, while a size needs both values above
// 0. Windows applies these values just to windows the program creates with default placement, so
// PlaceWindow sets them again later.
STARTUPINFOW StartupFor(int32_t x, int32_t y, int32_t width, int32_t height) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  if (x != -1 || y != -1) {
    startup.dwFlags |= STARTF_USEPOSITION;
    startup.dwX = static_cast<DWORD>(x);
    startup.dwY = static_cast<DWORD>(y);
  }
  if (width > 0 && height > 0) {
    startup.dwFlags |= STARTF_USESIZE;
    startup.dwXSize = static_cast<DWORD>(width);
    startup.dwYSize = static_cast<DWORD>(height);
  }
  return startup;
}

std::wstring UpperClassName(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return UnicodeUpperCase(name);
}

void SleepAndServe(TUScript* s, DWORD ms, int32_t rounds) {
  Sleep(ms);
  if (s != nullptr) PumpScriptMessages(*s, rounds);
}

// The main window of an ordinary program: up to 51 looks, until it is visible.
HWND FindNewProgramWindow(TUScript* s, DWORD processId) {
  HWND found = nullptr;
  // With 20 ms between looks this lasts about a second or somewhat more. A window that never
  // became visible is still returned from the last look.
  for (int attempt = 0; attempt < 51 && !ScriptStopAsked(s); ++attempt) {
    found = FindTopWindow(L"", L"", processId);
    if (found != nullptr && IsWindowVisible(found)) break;
    SleepAndServe(s, 20, 10);
  }
  return found;
}

// Explorer, control-panel items and help files show their window through another
// process: the foreground window is taken, and is the answer once its class is the
// expected one. False when no look saw such a class.
bool FindForegroundProgramWindow(TUScript* s, const std::wstring& program, const std::wstring& extension,
                                 HWND& taken) {
  for (int attempt = 0; attempt < 7 && !ScriptStopAsked(s); ++attempt) {
    if (s != nullptr) WaitTenths(*s, 3);
    else Sleep(300);
    taken = GetForegroundWindow();
    // The class is compared in upper case, so the names below must be written that way too.
    const std::wstring cls = UpperClassName(taken);
    const bool expected =
        (program == L"EXPLORER" && (cls == L"EXPLOREWCLASS" || cls == L"IEFRAME" || cls == L"CABINETWCLASS")) ||
        (extension == L".CPL" && (cls == L"RUNDLL" || cls == L"#32770" || cls == L"CABINETWCLASS")) ||
        (extension == L".HLP" && cls == L"MS_WINDOC");
    if (extension == L".CPL") SleepAndServe(s, 20, 20);
    if (expected) return true;
  }
  return false;
}

void PlaceWindow(HWND window, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (window == nullptr) return;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  // With x and y both -1 and a size of 800 by 600, the window is resized where it stands. When
  // neither place nor size is given, nothing is called.
  if (x == -1 && y == -1) flags |= SWP_NOMOVE;
  if (width <= 0 || height <= 0) flags |= SWP_NOSIZE;
  if ((flags & SWP_NOMOVE) && (flags & SWP_NOSIZE)) return;
  SetWindowPos(window, nullptr, x, y, width, height, flags);
}

int32_t WindowOfNewProgram(TUScript* s, const PROCESS_INFORMATION& info, const std::wstring& commandLine,
                           int32_t x, int32_t y, int32_t width, int32_t height) {
  const std::wstring program = ProgramNameOfCommandLine(commandLine);
  const std::wstring extension = ExtensionOfCommandLine(commandLine);
  const bool panelOrHelp = extension == L".CPL" || extension == L".HLP";
  // Control panels and help files get the short limit, since their window comes from another
  // process and this one's readiness says little.
  WaitUntilReady(s, info.hProcess, panelOrHelp ? kReadyWaitPanelMs : kReadyWaitMs);
  HWND window = nullptr;
  int32_t result = -1;
  if (program != L"EXPLORER" && !panelOrHelp) {
    window = FindNewProgramWindow(s, info.dwProcessId);
    // Window ids belong to a script, so without one the result stays -1 even though the window is
    // found and placed.
    if (s != nullptr && window != nullptr) result = HandleToId(*s, window);
  } else {
    if (FindForegroundProgramWindow(s, program, extension, window) && s != nullptr)
      result = HandleToId(*s, window);
  }
  PlaceWindow(window, x, y, width, height);
  return result;
}

}  // namespace

std::wstring StartFolderOfCommandLine(const std::wstring& commandLine) {
  if (commandLine.rfind(L'.') == std::wstring::npos) return {};
  const std::wstring head = HeadBeforeLastDot(commandLine);
  const size_t slash = head.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  std::wstring folder = head.substr(0, slash);
  // "C:" alone means the current folder of that drive; C:\app.exe needs "C:\" to start in the
  // root.
  if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
  // An empty result makes the callers pass null, and the program inherits the current folder.
  // CreateProcessW would fail on a folder that does not exist.
  return DirectoryExists(folder) ? folder : std::wstring();
}

// Cuts from the right, then from the left: C:\Tools\my.app.exe becomes my.app, then MY; "notepad
// a.txt" becomes "notepad a", then NOTEPAD.
std::wstring ProgramNameOfCommandLine(const std::wstring& commandLine) {
  const std::wstring head = HeadBeforeLastDot(commandLine);
  const size_t slash = head.find_last_of(L"\\/:");
  std::wstring name = slash == std::wstring::npos ? head : head.substr(slash + 1);
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  name = UnicodeUpperCase(name);
  const size_t blank = name.find(L' ');
  if (blank != std::wstring::npos) name.resize(blank);
  return name;
}

std::wstring ExtensionOfCommandLine(const std::wstring& commandLine) {
  const size_t dot = commandLine.rfind(L'.');
  if (dot == std::wstring::npos) return {};
  const size_t slash = commandLine.find_last_of(L"\\/:");
  // The last dot belongs to a folder name here, as in C:\my.dir\tool.
  if (slash != std::wstring::npos && slash > dot) return {};
  // Dot and three characters at most, which drops a closing quote or parameters: "desk.cpl,1"
  // gives .CPL, and .html gives .HTM.
  return UnicodeUpperCase(commandLine.substr(dot, 4));
}

// Starts the program without waiting. A caller that passes `process` becomes the owner of the
// handle; otherwise it is closed on return, which does not end the program.
bool StartProgram(const std::wstring& commandLine, UniqueHandle* process) {
  std::wstring text = commandLine;  // CreateProcessW may write into the command line
  const std::wstring folder = StartFolderOfCommandLine(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
    return false;
  }
  CloseHandle(info.hThread);
  UniqueHandle owned(info.hProcess);
  if (process != nullptr) *process = std::move(owned);
  return true;
}

bool ScriptStopAsked(const TUScript* s) { return s != nullptr && s->StopCount > 0; }

// Returns no reason, so callers cannot tell readiness from a timeout or a stop. INFINITE lifts the
// time limit but keeps the slices, so a stop still gets through.
void WaitUntilReady(const TUScript* s, HANDLE process, DWORD limitMs) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    DWORD slice = kReadySliceMs;
    if (limitMs != INFINITE) {
      const ULONGLONG spent = GetTickCount64() - start;
      if (spent >= limitMs) return;
      // Shortens the last slice to fit the limit: with 500 ms and 450 spent, it waits 50.
      if (limitMs - spent < slice) slice = static_cast<DWORD>(limitMs - spent);
    }
    if (WaitForInputIdle(process, slice) != WAIT_TIMEOUT) return;  // ready, or never will be
    if (ScriptStopAsked(s)) return;
  }
}

int32_t WaitForProcessEnd(TUScript* s, HANDLE process, void (*between)(void*), void* context) {
  for (;;) {
    const bool ended = WaitForSingleObject(process, 20) == WAIT_OBJECT_0;
    // Runs after the end was noted but before the loop is left, so the callback gets one more turn
    // once the process has finished.
    if (between != nullptr) between(context);
    if (ended || ScriptStopAsked(s)) break;
    SleepAndServe(s, 10, 10);
  }
  DWORD code = 0;
  // Codes with the top bit set would be negative as int32, such as 0xC0000005 after an access
  // violation; they all become -1.
  if (!GetExitCodeProcess(process, &code) || (code & 0x80000000u) != 0) return -1;
  return static_cast<int32_t>(code);
}

int32_t ExecProgram(const std::wstring& commandLine, int32_t wait, int32_t x, int32_t y, int32_t width,
                    int32_t height, TUScript* s) {
  int32_t result = -1;
  if (commandLine.empty()) return result;
  std::wstring text = commandLine;  // CreateProcessW may write into the command line
  const std::wstring folder = StartFolderOfCommandLine(commandLine);
  STARTUPINFOW startup = StartupFor(x, y, width, height);
  PROCESS_INFORMATION info{};
  if (CreateProcessW(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr,
                     folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
    // Both handles are closed when this block ends, so info.hProcess stays valid for the waits and
    // the window search inside it.
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    // Just the lowest bit counts: 1 and 3 wait for the end, 0 and 2 return the window.
    if (wait & 1) {
      WaitUntilReady(s, info.hProcess, INFINITE);
      result = WaitForProcessEnd(s, info.hProcess);
    } else {
      result = WindowOfNewProgram(s, info, commandLine, x, y, width, height);
    }
  }
  // Also runs after a failed start; an empty command line has already returned above.
  if (s != nullptr) WaitTenths(*s, 4);
  return result;
}

}  // namespace trova

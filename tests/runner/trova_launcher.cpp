/*
 * Copies the program, plays one script per Run and watches the process from outside until it ends
 * or has to be ended. Prepare must succeed before Run, because it sets the file paths and the
 * environment that Run uses. Run polls the process, its windows and the clock in one loop, then
 * turns the log and error files into a TRunResult. The destructor deletes the files and the
 * folder.
 */
#include "tests/runner/trova_launcher.h"

#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <iterator>

#include "tests/driver/gui_driver.h"

namespace trova::scripttest {

namespace {

// A missing file gives an empty string, so a run that wrote no log ends up with no log lines.
std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::wstring UpperCase(std::wstring s) {
  CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

struct TBoxSearch {
  DWORD processId;
  HWND box;
};

BOOL CALLBACK FindProcessBox(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<TBoxSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  wchar_t cls[16] = {};
  GetClassNameW(window, cls, 16);
  // #32770 is the class of standard dialog windows, message boxes included. Returning FALSE stops
  // EnumWindows at the first match.
  if (pid == search->processId && IsWindowVisible(window) && std::wstring(cls) == L"#32770") {
    search->box = window;
    return FALSE;
  }
  return TRUE;
}

// A message box of the process, or nullptr.
HWND ShownBox(DWORD processId) {
  TBoxSearch search{processId, nullptr};
  EnumWindows(&FindProcessBox, reinterpret_cast<LPARAM>(&search));
  return search.box;
}

std::wstring BoxText(HWND box) {
  wchar_t text[2048] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 2048);  // the static that holds a message box's text
  return text;
}

// The script has printed: its print window is shown.
bool PrintWindowShown(DWORD processId) {
  guidriver::WindowSpec want;
  want.windowClass = L"TUScript";
  want.pid = processId;
  return !guidriver::FindWindows(want).empty();
}

// Presses the STOP button of the process's stop window (shown or not); false when there
// is none.
bool PressStop(DWORD processId) {
  guidriver::WindowSpec want;
  want.windowClass = L"TFTeisi";
  want.pid = processId;
  want.visibleOnly = false;
  for (HWND window : guidriver::FindWindows(want)) {
    guidriver::ChildSpec child;
    child.windowClass = L"Button";
    child.text = L"STOP";
    if (HWND button = guidriver::FindChild(window, child)) {
      guidriver::Click(button);
      return true;
    }
  }
  return false;
}

}  // namespace

// "/work/t" becomes "Z:\work\t"; a path not starting with a slash is returned unchanged.
std::wstring WindowsPath(const std::wstring& path) {
  if (path.empty() || path[0] != L'/') return path;
  std::wstring result = L"Z:" + path;
  for (auto& c : result) {
    if (c == L'/') c = L'\\';
  }
  return result;
}

// The files go first because RemoveDirectoryW removes only an empty folder. Paths are still empty
// when Prepare stopped early.
TTrovaLauncher::~TTrovaLauncher() {
  for (const auto& f : {exe_, settingsFile_, logFile_, errorFile_}) {
    if (!f.empty()) DeleteFileW(f.c_str());
  }
  if (!folder_.empty()) RemoveDirectoryW(folder_.c_str());
}

bool TTrovaLauncher::Prepare(const std::wstring& trovaExe, std::wstring& error, const std::wstring& tag) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps runners working at the same time apart. The program copy, its settings
  // file and its log are all built from this one name.
  const std::wstring name = L"TrovaScriptTest" + std::to_wstring(GetCurrentProcessId()) + tag;
  folder_ = std::wstring(temp) + name;
  CreateDirectoryW(folder_.c_str(), nullptr);
  exe_ = folder_ + L"\\" + name + L".exe";
  if (!CopyFileW(WindowsPath(trovaExe).c_str(), exe_.c_str(), FALSE)) {
    error = L"cannot copy " + trovaExe + L" (error " + std::to_wstring(GetLastError()) + L")";
    // There is no copy to delete, so the destructor must skip this path.
    exe_.clear();
    return false;
  }
  wchar_t appData[MAX_PATH];
  if (!SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, TRUE)) {
    error = L"no application-data folder";
    return false;
  }
  const std::wstring settingsFolder = std::wstring(appData) + L"\\TROVA";
  CreateDirectoryW(settingsFolder.c_str(), nullptr);
  settingsFile_ = settingsFolder + L"\\" + name + L".INI";
  logFile_ = folder_ + L"\\" + UpperCase(name) + L".LOG";
  errorFile_ = folder_ + L"\\stderr.txt";
  const std::wstring logFolder = folder_ + L"\\";
  if (!WritePrivateProfileStringW(L"SET", L"LogPath", logFolder.c_str(), settingsFile_.c_str())) {
    error = L"cannot write " + settingsFile_;
    return false;
  }
  // Boxes become lines on standard error, answered with their default button.
  SetEnvironmentVariableW(L"TROVA_TEST_NOBOX", L"1");
  // POFF only names what it would do: a test never powers off or logs off the machine.
  SetEnvironmentVariableW(L"TROVA_TEST_POWER", L"log");
  return true;
}

TRunResult TTrovaLauncher::Run(const std::wstring& script, const std::wstring& params,
                               int timeoutSeconds, int pressStopAfterMs) {
  TRunResult result;
  // Otherwise a run that writes no log would be judged by the lines of the run before.
  DeleteFileW(logFile_.c_str());

  // TRUE makes the handle inheritable; the child gets it only together with the inherit argument
  // of CreateProcessW.
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE errors = CreateFileW(errorFile_.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                              CREATE_ALWAYS, 0, nullptr);
  if (errors == INVALID_HANDLE_VALUE) {
    result.abortReason = L"cannot create " + errorFile_ + L" (error " + std::to_wstring(GetLastError()) + L")";
    return result;
  }
  // The quotes keep a path with blanks one argument. params goes in as written, with its own
  // quotes.
  std::wstring commandLine = L"\"" + exe_ + L"\" \"" + script + L"\"";
  if (!params.empty()) commandLine += L" " + params;
  std::wstring folder = script.substr(0, script.find_last_of(L'\\'));

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = errors;
  startup.hStdError = errors;
  PROCESS_INFORMATION process{};
  // Under a heavily loaded Wine server a start now and then fails with an internal
  // error before the program runs at all: it is tried again.
  BOOL started = FALSE;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    // CreateProcessW may write into the command line, hence data() of a non-const string. The null
    // environment hands down this process's own, with the variables set in Prepare.
    started = CreateProcessW(exe_.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             folder.c_str(), &startup, &process);
    if (!started && GetLastError() != ERROR_INTERNAL_ERROR) break;
  }
  CloseHandle(errors);
  if (!started) {
    result.abortReason = L"Trova did not start (error " + std::to_wstring(GetLastError()) + L")";
    return result;
  }
  CloseHandle(process.hThread);

  const DWORD deadline = GetTickCount() + static_cast<DWORD>(timeoutSeconds) * 1000;
  ULONGLONG printedAt = 0;
  bool stopPressed = false;
  for (;;) {
    // The wait of 100 ms also sets the pace of the window checks below.
    if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) break;
    if (pressStopAfterMs >= 0 && !stopPressed) {
      if (printedAt == 0) {
        if (PrintWindowShown(process.dwProcessId)) printedAt = GetTickCount64();
      } else if (GetTickCount64() - printedAt >= static_cast<ULONGLONG>(pressStopAfterMs)) {
        // Stays false when no button was found, so the next round tries again.
        stopPressed = PressStop(process.dwProcessId);
      }
    }
    if (HWND box = ShownBox(process.dwProcessId)) {
      // The text is read before the process is ended, since the box vanishes with it.
      result.abortReason = L"a message box was left waiting: " + BoxText(box);
      TerminateProcess(process.hProcess, 255);
      WaitForSingleObject(process.hProcess, 5000);
      break;
    }
    // The signed difference survives the wrap of the 32-bit tick count: with a deadline of 500 and
    // a count of 4294967000 it is 796, so 796 ms are left.
    if (static_cast<int>(deadline - GetTickCount()) <= 0) {
      result.abortReason = L"no end after " + std::to_wstring(timeoutSeconds) + L" s";
      TerminateProcess(process.hProcess, 255);
      WaitForSingleObject(process.hProcess, 5000);
      break;
    }
  }
  // A script that ends by itself before the press fails its case; an abort reason already set is
  // kept.
  if (pressStopAfterMs >= 0 && !stopPressed && result.abortReason.empty())
    result.abortReason = L"STOP was not pressed: the run ended before";
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  result.exitCode = static_cast<int>(code);
  result.logLines = SplitLines(DecodeFileText(ReadFileBytes(logFile_)));
  // Kept whole for LastErrorStream; the boxes are only part of it.
  lastErrorStream_ = DecodeFileText(ReadFileBytes(errorFile_));
  result.boxes = ParseBoxRecords(lastErrorStream_);
  return result;
}

}  // namespace trova::scripttest

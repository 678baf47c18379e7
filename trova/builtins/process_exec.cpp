#include "trova/builtins/process_exec.h"

#include <windows.h>

#include "trova/common/strconv.h"
#include "trova/common/textfile.h"

namespace trova {

namespace {

constexpr DWORD kReadyWaitMs = 20000;
constexpr DWORD kReadyWaitPanelMs = 500;

// Control-panel items and help files answer late or never: they get a short wait.
DWORD ReadyWaitFor(const std::wstring& commandLine) {
  const std::wstring upper = UnicodeUpperCase(commandLine);
  return upper.find(L".CPL") != std::wstring::npos || upper.find(L".HLP") != std::wstring::npos
             ? kReadyWaitPanelMs
             : kReadyWaitMs;
}

}  // namespace

std::wstring StartFolderOfCommandLine(const std::wstring& commandLine) {
  const size_t dot = commandLine.rfind(L'.');
  if (dot == std::wstring::npos) return {};
  std::wstring head;
  for (size_t i = 0; i < dot; ++i) {
    if (commandLine[i] != L'"') head += commandLine[i];
  }
  const size_t slash = head.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  std::wstring folder = head.substr(0, slash);
  if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
  return DirectoryExists(folder) ? folder : std::wstring();
}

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

int32_t ExecProgram(const std::wstring& commandLine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  UniqueHandle process;
  if (!StartProgram(commandLine, &process)) return -1;
  WaitForInputIdle(process.get(), ReadyWaitFor(commandLine));
  return -1;
}

}  // namespace trova

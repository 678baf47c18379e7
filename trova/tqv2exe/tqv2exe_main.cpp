// Tqv2Exe.exe: builds a script into a copy of the Trova.exe beside it.
#include <windows.h>

#include <string>

#include "trova/common/app_messages.h"
#include "trova/shell/command_line.h"
#include "trova/tqv2exe/builder.h"

namespace {

std::wstring TrovaBesideThisProgram() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  folder.resize(folder.find_last_of(L"\\/") + 1);
  return folder + L"Trova.exe";
}

int Fail(const std::wstring& message) {
  trova::MsgBox(nullptr, message, MB_OK | MB_ICONERROR, L"Tqv2Exe");
  return 1;
}

}  // namespace

// Parsing and building both report through `error`; the first to fail shows its text and ends with
// exit code 1.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  trova::tqv2exe::TBuildOptions options;
  std::wstring error;
  if (!trova::tqv2exe::ParseBuilderArguments(trova::ProcessArguments(), options, error)) return Fail(error);
  std::wstring output;
  if (!trova::tqv2exe::BuildExecutable(options, TrovaBesideThisProgram(), output, error)) {
    return Fail(error);
  }
  if (options.ShowResult) trova::MsgBox(nullptr, output, MB_OK | MB_ICONINFORMATION, L"Tqv2Exe");
  return 0;
}

// Quellor.exe stand-in: the Trova program KAV assist starts from its Trova folder when the
// camera's warm-up ends. It appends its command line and the window state it was asked for
// ("<command line><TAB>show=N") to "quellor_record.txt" beside itself (UTF-8) and ends.
#include <windows.h>

#include <string>

#include "kavassist/doubles/double_record.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  GetStartupInfoW(&startup);
  const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
  kav::doubles::AppendUtf8Line(kav::doubles::BesideProgram(L"quellor_record.txt"),
                               std::wstring(GetCommandLineW()) + L"\tshow=" + std::to_wstring(show));
  return 0;
}

// PicViewer.exe stand-in: the outside image viewer a user names in the settings, for tests and
// demonstrations. It appends its command line to "picviewer_record.txt" beside itself (UTF-8)
// and ends.
#include <windows.h>

#include "kavassist/doubles/double_record.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  kav::doubles::AppendUtf8Line(kav::doubles::BesideProgram(L"picviewer_record.txt"), GetCommandLineW());
  return 0;
}

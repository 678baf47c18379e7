// Skelpeek.exe stand-in: the program that shows a position in the sky atlas, as KAV assist starts
// it ("Skelpeek.exe HH:MM:SS±DD:MM:SS"), for tests and demonstrations. It appends its command line
// to "skelpeek_record.txt" beside itself (UTF-8) and ends.
#include <windows.h>

#include "kavassist/doubles/double_record.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  kav::doubles::AppendUtf8Line(kav::doubles::BesideProgram(L"skelpeek_record.txt"), GetCommandLineW());
  return 0;
}

// Skelpeek.exe stand-in: the program that shows a position in the sky atlas, as KAV assist starts
// it ("Skelpeek.exe HH:MM:SS±DD:MM:SS"), for tests and demonstrations. It appends its command line
// to "skelpeek_record.txt" beside itself (UTF-8) and ends.
#include <windows.h>

#include <cstdio>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring record = path;
  record = record.substr(0, record.find_last_of(L'\\')) + L"\\skelpeek_record.txt";
  const std::wstring line = std::wstring(GetCommandLineW()) + L"\n";
  const int n = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), bytes.data(), n, nullptr, nullptr);
  if (FILE* file = _wfopen(record.c_str(), L"ab")) {
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
  }
  return 0;
}

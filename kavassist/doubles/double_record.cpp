/*
 * Finds the program's folder from the path of its executable and appends text lines to a file,
 * opening and closing it for each line.
 */
#include "kavassist/doubles/double_record.h"

#include <windows.h>

#include <cstdio>

namespace kav::doubles {

std::wstring BesideProgram(const std::wstring& name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring program = path;
  return program.substr(0, program.find_last_of(L'\\')) + L"\\" + name;
}

void AppendUtf8Line(const std::wstring& path, const std::wstring& line) {
  FILE* file = _wfopen(path.c_str(), L"ab");
  if (!file) return;
  const std::wstring text = line + L"\n";
  // The first call only measures the UTF-8 size. Passing the text's length keeps a terminating
  // null out of the count and the file.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

}  // namespace kav::doubles

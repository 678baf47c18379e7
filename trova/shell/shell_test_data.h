// The fixtures of the shell's tests (trova/shell/testdata) by their Windows path.
#pragma once

#include <string>
#include <string_view>

namespace trova::testing {

inline std::wstring ShellTestDataFile(std::wstring_view name) {
  std::wstring path = L"Z:";
  for (const char c : std::string_view(TROVA_SHELL_TESTDATA)) path.push_back(c == '/' ? L'\\' : wchar_t(c));
  return path + L"\\" + std::wstring(name);
}

}  // namespace trova::testing

// The tests' stand-in GUI program (tools/doubles/exec_stand_in), quoted, as Windows sees it.
#pragma once

#include <string>

namespace trova::test {

inline std::wstring ExecStandIn() {
  std::wstring path = L"Z:" EXEC_STAND_IN_PATH;
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return L"\"" + path + L"\"";
}

}  // namespace trova::test

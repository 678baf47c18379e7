/*
 * Answers the GET_ folder names from Windows and the path helpers, and finds the running program's
 * full path.
 */
#include "trova/interp/base/folder_paths.h"

#include <windows.h>

#include "trova/common/paths.h"

namespace trova {
namespace {

std::wstring WithoutTrailingBackslash(std::wstring path) {
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

std::wstring SystemFolder(UINT (WINAPI* query)(LPWSTR, UINT)) {
  wchar_t buf[1024] = {};
  const UINT n = query(buf, 1024);
  // From 1024 up, n is the size needed and not a length, so the result is empty.
  return WithoutTrailingBackslash(std::wstring(buf, n < 1024 ? n : 0));
}

}  // namespace

std::wstring RunningProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A truncated path returns n equal to the buffer size; only a smaller n shows that the path
    // fitted.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring GetFolderName(const std::wstring& name, const std::wstring& programPath) {
  if (name == L"GET_WIN_DIR") return SystemFolder(GetWindowsDirectoryW);
  if (name == L"GET_SYS_DIR") return SystemFolder(GetSystemDirectoryW);
  if (name == L"GET_CUR_DIR") return GetCurrentDirStr();
  if (name == L"GET_TROVA_DIR") {
    const size_t slash = programPath.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : programPath.substr(0, slash);
  }
  if (name == L"GET_APPDATA_DIR") return GetAppDataDir(false);
  return std::wstring();
}

}  // namespace trova

#include "trova/interp/core/folder_names.h"

#include <windows.h>

#include "trova/common/paths.h"
#include "trova/interp/core/script.h"

namespace trova {
namespace {

std::wstring WithoutTrailingBackslash(std::wstring path) {
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

std::wstring SystemFolder(UINT (WINAPI* query)(LPWSTR, UINT)) {
  wchar_t buf[1024] = {};
  const UINT n = query(buf, 1024);
  return WithoutTrailingBackslash(std::wstring(buf, n < 1024 ? n : 0));
}

// The main window's caption; a built executable reports it as a program file name.
std::wstring ProgramName(const TUScript& s) {
  return ExeMode ? s.OwnWindowTitles[1] + L".EXE" : s.OwnWindowTitles[1];
}

}  // namespace

std::wstring RunningProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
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

std::wstring GetFolderOrSpecialName(const TUScript& s, const std::wstring& name) {
  if (!name.starts_with(L"GET_")) return name == L"EMPTYPARAM" ? L"__EMPTYPARAM__" : L"";
  if (std::wstring folder = GetFolderName(name, s.ExecutablePath); !folder.empty()) return folder;
  if (name == L"GET_TROVA_NAME") return ProgramName(s);
  static const wchar_t* const kSpecial[] = {
      L"GET_ACTIVE_WIN",   L"GET_FROMPOINT_WIN", L"GET_FROMPOINT_OBJ", L"GET_LOGPRINT_WIN",
      L"GET_STOPFORM_WIN", L"GET_THISTROVA_WIN", L"GET_FUKIDASI_WIN",  L"GET_FORM_WIN",
      L"GET_FORM_WIN2",    L"GET_SCHEDULE_WIN",  L"GET_MENU_HND",      L"GET_SYSMENU_HND"};
  for (const wchar_t* special : kSpecial)
    if (name == special) return L"__" + name + L"__";
  if (name == L"GET_BALLOON_WIN") return L"__GET_FUKIDASI_WIN__";
  return std::wstring();
}

}  // namespace trova

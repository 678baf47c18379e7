/*
 * Looks for the runtime files in the system folders and words the result line for each row.
 * CheckRuntimeFile tries the folders in order and FindOrdinaryFile judges one path at a time, so a
 * copy that is turned down does not end the search. No file is opened; the size comes from the
 * directory entry.
 */
#include "pendral/file_check.h"

#include <windows.h>

namespace pendral {

// The order matters: Hyouji::CheckRuntimeFiles derives control ids from the position and uses the
// page number as an index into its pages.
const RuntimeFile kRuntimeFiles[kRuntimeFileCount] = {
    {L"VB6STKIT.DLL", 2}, {L"VB6JP.DLL", 2},    {L"MSVBVM60.DLL", 2}, {L"STDOLE2.TLB", 2},
    {L"OLEAUT32.DLL", 2}, {L"OLEPRO32.DLL", 2}, {L"ASYCFILT.DLL", 2}, {L"COMCAT.DLL", 2},
    {L"COMDLG32.OCX", 2}, {L"TABCTJP.DLL", 2},  {L"CMDLGJP.DLL", 2},  {L"TABCTL32.OCX", 2},
    {L"MSCOMCTL.OCX", 2}, {L"MSCMCJP.DLL", 2},  {L"WINSKJP.DLL", 2},  {L"MSWINSCK.OCX", 2},
    {L"CMCT3JP.DLL", 2},  {L"COMCT332.OCX", 3}, {L"MSCC2JP.DLL", 3},  {L"MSCOMCT2.OCX", 3},
    {L"SYSINJP.DLL", 3},  {L"SYSINFO.OCX", 3},  {L"RCHTXJP.DLL", 3},  {L"GAPI32.DLL", 3},
    {L"RICHED32.DLL", 3}, {L"RICHTX32.OCX", 3}, {L"PCCLPJP.DLL", 3},  {L"PICCLP32.OCX", 3},
    {L"MCIJP.DLL", 3},    {L"MCI32.OCX", 3},    {L"MSMSKJP.DLL", 3},  {L"MSMASK32.OCX", 3},
    {L"MSMPIJP.DLL", 3},  {L"MSMAPI32.OCX", 3}, {L"INETJP.DLL", 4},   {L"MSINET.OCX", 4},
    {L"FLXGDJP.DLL", 4},  {L"MSFLXGRD.OCX", 4}, {L"DBLSTJP.DLL", 4},  {L"DBLIST32.OCX", 4},
};

std::optional<std::uint64_t> FindOrdinaryFile(const std::wstring& path) {
  // "Exactly that path": a wildcard would turn the look-up into a pattern search.
  if (path.empty() || path.find_first_of(L"*?") != std::wstring::npos) return std::nullopt;
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileExW(path.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
  if (data.dwFileAttributes & kNotOrdinary) return std::nullopt;
  // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. High
  // 1 and low 5 give 4294967301.
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::wstring CheckRuntimeFile(const std::wstring& name, const std::wstring& driveRoot) {
  // The folder strings begin with a backslash, so trailing separators are dropped first: "D:\"
  // becomes "D:" and then "D:\windows\system32\".
  std::wstring root = driveRoot;
  while (!root.empty() && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
  for (const wchar_t* folder : kSystemFolders) {
    if (auto size = FindOrdinaryFile(root + folder + name)) {
      return L" ｻｲｽﾞは " + std::to_wstring(*size) + L"ﾊﾞｲﾄです。";
    }
  }
  return name + L"がインストールされていません。";
}

std::wstring SystemDriveRootSetting() {
  wchar_t buffer[MAX_PATH];
  DWORD length = GetEnvironmentVariableW(L"PENDRAL_SYSTEM_ROOT", buffer, MAX_PATH);
  // On success the length excludes the terminator; for a buffer that is too small it is the size
  // needed. A value that does not fit is therefore treated like an unset one.
  if (length == 0 || length >= MAX_PATH) return {};
  return std::wstring(buffer, length);
}

}  // namespace pendral

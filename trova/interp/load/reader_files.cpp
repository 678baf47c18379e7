/*
 * Asks Windows for the absolute form and the write time of a path, giving a fallback value instead
 * of an error.
 */
#include "trova/interp/load/reader_files.h"

#include <windows.h>

namespace trova {

std::wstring FullPath(const std::wstring& path) {
  wchar_t buf[2048];
  const DWORD n = GetFullPathNameW(path.c_str(), 2048, buf, nullptr);
  // From 2048 up, n is the size needed and buf is not filled.
  return n > 0 && n < 2048 ? std::wstring(buf, n) : path;
}

uint64_t FileWriteTime(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA d;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d)) return 0;
  return (uint64_t(d.ftLastWriteTime.dwHighDateTime) << 32) | d.ftLastWriteTime.dwLowDateTime;
}

}  // namespace trova

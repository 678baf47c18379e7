/*
 * Finds the files a camera has written since an exposure began and works out names for them,
 * without renaming anything itself. NewFileNames2 lists the candidates, UniqueImageName composes a
 * name from target, start time and telescope position, and FreeFileName adds a number if that name
 * is taken. File times and the exposure start are compared as local OLE dates.
 */
#include "kavassist/session/image_files.h"

#include <windows.h>

#include <cmath>
#include <cwchar>
#include <cwctype>

#include "kavassist/forms/clock.h"

namespace kav::session {
namespace {

// The local time of a file's last change, as an OLE date in whole seconds.
bool LastChange(const WIN32_FIND_DATAW& found, double* date) {
  FILETIME local;
  SYSTEMTIME t;
  if (!FileTimeToLocalFileTime(&found.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &t)) return false;
  *date = forms::ToOleDate(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  return true;
}

// Works on a lower-case copy and looks anywhere in the name, so "A.TMP.fit" is left out too.
bool Excluded(std::wstring name) {
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
  return name.find(L".tmp") != std::wstring::npos || name.find(L".csv") != std::wstring::npos ||
         name.find(L'$') != std::wstring::npos;
}

std::wstring StampText(double date, bool time) {
  int y, mo, d, h, mi, s;
  forms::FromOleDate(date, &y, &mo, &d, &h, &mi, &s);
  wchar_t text[16];
  if (time) {
    swprintf(text, 16, L"%02d%02d%02d", h, mi, s);
  } else {
    swprintf(text, 16, L"%04d%02d%02d", y, mo, d);
  }
  return text;
}

// Replaces one character by one, so the length stays: "M31: a/b" becomes "M31_ a_b".
std::wstring FileSafe(std::wstring text) {
  for (wchar_t& c : text) {
    if (c < L' ' || std::wcschr(L"\\/:*?\"<>|", c)) c = L'_';
  }
  return text;
}

// A folder of that name counts as existing as well.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

std::vector<std::wstring> NewFileNames2(const std::wstring& folder, double exposureStart) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  // A folder that cannot be searched gives an empty list, the same result as no new files.
  if (search == INVALID_HANDLE_VALUE) return names;
  // Whole seconds on both sides: the start is known to the second only.
  const double start = std::round(exposureStart * 86400.0);
  do {
    // In a do-while loop continue goes to the FindNextFileW condition, so a skipped entry still
    // moves the search on.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    double changed = 0;
    // OLE dates are fractions of a day; rounding the product with 86400 removes their binary
    // error, so equal seconds compare as equal.
    if (!LastChange(found, &changed) || std::round(changed * 86400.0) <= start) continue;
    std::wstring name = found.cFileName;
    if (Excluded(name)) continue;
    const size_t first = name.find_first_not_of(L' ');
    if (first == std::wstring::npos) continue;
    names.push_back(name.substr(first, name.find_last_not_of(L' ') - first + 1));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

std::wstring UniqueImageName(int mode, const std::wstring& fileName, const std::wstring& target,
                             double exposureStart, const std::wstring& telescope) {
  if (mode != 1 && mode != 2) return L"";
  const size_t dot = fileName.rfind(L'.');
  const std::wstring extension = dot == std::wstring::npos ? L"" : fileName.substr(dot + 1);
  std::wstring name = target + L"_" + StampText(exposureStart, false) + L"_" + StampText(exposureStart, true);
  if (mode == 1) {
    name += L"_";
    for (wchar_t c : telescope) {
      // The comma between the coordinates is dropped: "00h42m44s,+41d16m09s" ends the name as
      // "00h42m44s+41d16m09s".
      if (c != L',') name += c;
    }
  }
  // Only the composed part is cleaned; the extension comes from the camera's file name and is kept
  // as it is.
  return FileSafe(name) + L"." + extension;
}

std::wstring FreeFileName(const std::wstring& folder, const std::wstring& name) {
  if (!Exists(folder + L"\\" + name)) return name;
  const size_t dot = name.rfind(L'.');
  const std::wstring stem = dot == std::wstring::npos ? name : name.substr(0, dot);
  // The dot stays in the extension here, so "a.fit" becomes "a_2.fit", and a name without a dot
  // simply ends in "_2".
  const std::wstring extension = dot == std::wstring::npos ? L"" : name.substr(dot);
  // Counting has no upper limit. The result was free when checked but is not reserved, so it
  // should be used at once.
  for (int n = 2;; ++n) {
    const std::wstring candidate = stem + L"_" + std::to_wstring(n) + extension;
    if (!Exists(folder + L"\\" + candidate)) return candidate;
  }
}

}  // namespace kav::session

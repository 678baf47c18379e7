/*
 * Walks folders depth first and gathers script paths in a repeatable order.
 */
#include "tests/runner/script_files.h"

#include <windows.h>

#include <algorithm>

namespace trova::scripttest {

namespace {

bool IsScript(const std::wstring& name) {
  // Shorter names would make size() - 4 wrap around.
  if (name.size() < 4) return false;
  std::wstring ext = name.substr(name.size() - 4);
  CharUpperBuffW(ext.data(), 4);
  return ext == L".TQV";
}

}  // namespace

void CollectScripts(const std::wstring& path, std::vector<std::wstring>& scripts) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A path that does not exist adds nothing and gives no error.
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    scripts.push_back(path);
    return;
  }
  std::vector<std::wstring> found;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    // Following these two entries would make the recursion endless.
    if (name == L"." || name == L"..") continue;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || IsScript(name)) {
      found.push_back(path + L"\\" + name);
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  // Sorting before descending fixes the order, as FindNextFileW promises none.
  std::sort(found.begin(), found.end());
  for (const auto& f : found) CollectScripts(f, scripts);
}

}  // namespace trova::scripttest

/*
 * Lists one folder into a script array. GetDirBuiltin empties the array, walks the folder, keeps
 * either files or sub-folders, and gives each name an upper-case form and a numeric key. The
 * entries are sorted by name and then, for the orders that have a key, by that key; both sorts are
 * stable, so equal keys stay in name order. Only the sorted names go into the array.
 */
#include "trova/builtins/getdir_builtin.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>

#include "trova/common/strconv.h"
#include "trova/common/win_handle.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/builtin_args.h"
#include "trova/interp/eval/declarations.h"

namespace trova {
namespace {

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined. The
// joined value compares as one number, later times being larger.
int64_t FileTimeKey(const FILETIME& t) { return int64_t((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime); }

int64_t EntryKey(const WIN32_FIND_DATAW& found, int64_t order) {
  switch (order) {
    case kDirBySize: return int64_t((uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow);
    case kDirByCreation: return FileTimeKey(found.ftCreationTime);
    case kDirByWrite: return FileTimeKey(found.ftLastWriteTime);
    case kDirByAccess: return FileTimeKey(found.ftLastAccessTime);
    default: return 0;
  }
}

void GetDirHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  result = Value::Int32(GetDirBuiltin(s, args.Text(0), args.Text(1), args.Int(2) != 0, args.Int(3), scope));
}

}  // namespace

void SortNamesLogical(std::vector<TDirEntry>& entries) {
  // StrCmpLogicalW compares runs of digits as numbers, so F9.TXT comes before F10.TXT.
  std::stable_sort(entries.begin(), entries.end(), [](const TDirEntry& a, const TDirEntry& b) {
    return StrCmpLogicalW(a.Upper.c_str(), b.Upper.c_str()) < 0;
  });
}

void SortByFileKey(std::vector<TDirEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TDirEntry& a, const TDirEntry& b) { return a.Key < b.Key; });
}

int32_t GetDirBuiltin(TUScript& s, std::wstring folder, std::wstring pattern, bool hidden,
                      int64_t order, THensuFmt& scope) {
  // A for-in loop collects into an array of its own, so it leaves alone a GETDIR_FILES the script
  // may still be using.
  scope.ResultArrayName = scope.CollectingForIn ? L"GETDIR_FILES_TMP" : L"GETDIR_FILES";
  const std::wstring arrayName = scope.ResultArrayName;
  // This comes before the check for an empty folder name, so a call that lists nothing doesn't
  // leave the names of an earlier call behind.
  ArrayAppend(s, arrayName, Value(), true, scope);
  if (folder.empty()) return 0;
  std::replace(folder.begin(), folder.end(), L'/', L'\\');
  std::replace(pattern.begin(), pattern.end(), L'/', L'\\');
  if (folder.back() != L'\\') folder += L'\\';
  // A leading backslash in the pattern asks for sub-folders: "\sub*" searches for "sub*" and keeps
  // directories only, and "\" alone lists them all.
  const bool folders = !pattern.empty() && pattern.front() == L'\\';
  const std::wstring search = folder + (pattern.empty() || pattern == L"\\" ? std::wstring(L"*")
                                        : folders ? pattern.substr(1) : pattern);
  std::vector<TDirEntry> entries;
  WIN32_FIND_DATAW found;
  FindHandle find(FindFirstFileW(search.c_str(), &found));
  // A folder that doesn't exist or a pattern without a match gives no handle; the array then stays
  // empty and the count is 0.
  if (find.valid()) {
    do {
      const std::wstring_view name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      if (((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folders) continue;
      if (!hidden && (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
      entries.push_back({std::wstring(name), UnicodeUpperCase(name), EntryKey(found, order)});
    } while (FindNextFileW(find.get(), &found));
  }
  SortNamesLogical(entries);
  // The range test relies on the four orders having consecutive values. For any other order
  // EntryKey gave 0 throughout.
  if (order >= kDirBySize && order <= kDirByAccess) SortByFileKey(entries);
  for (const TDirEntry& entry : entries) ArrayAppend(s, arrayName, Value::Str(entry.Name), false, scope);
  return int32_t(entries.size());
}

void RegisterGetDirBuiltin(TBuiltinFiller& fill) { fill.Fill(L"GETDIR", &GetDirHandler); }

}  // namespace trova

// GETDIR: the files or sub-folders of one folder into the array GETDIR_FILES of the
// calling scope, in natural name order ("a2" before "a10") or by size or a file time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trova {

class TBuiltinFiller;
class TUScript;
struct THensuFmt;

// One name found, with its sort keys.
struct TDirEntry {
  std::wstring Name;   // as found
  std::wstring Upper;  // the key of the name order
  int64_t Key = 0;     // size or file time for orders 1..4
};

// Orders of GETDIR's fourth argument; any other value gives the name order alone.
constexpr int64_t kDirBySize = 1, kDirByCreation = 2, kDirByWrite = 3, kDirByAccess = 4;

// Natural order of the upper-case names.
void SortNamesLogical(std::vector<TDirEntry>& entries);
// Ascending by key; equal keys keep their order (the name order).
void SortByFileKey(std::vector<TDirEntry>& entries);

// Lists the folder into the scope's result array and returns the count.
int32_t GetDirBuiltin(TUScript& s, std::wstring folder, std::wstring pattern, bool hidden,
                      int64_t order, THensuFmt& scope);

// Fills the row of GETDIR.
void RegisterGetDirBuiltin(TBuiltinFiller& fill);

}  // namespace trova

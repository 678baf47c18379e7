// The test scripts below a path, as the runner plays them and the fuzz run reads them.
#pragma once

#include <string>
#include <vector>

namespace trova::scripttest {

// Appends the path itself when it is a file, else every .tqv file below the folder
// (searched recursively, in name order).
void CollectScripts(const std::wstring& path, std::vector<std::wstring>& scripts);

}  // namespace trova::scripttest

// File queries of the script reader: the full path that keys a file's recorded time,
// and that time.
#pragma once

#include <cstdint>
#include <string>

namespace trova {

// The absolute form of the path; the path itself when the system cannot make one.
std::wstring FullPath(const std::wstring& path);
// Last-write time in FILETIME ticks, 0 when it cannot be read.
uint64_t FileWriteTime(const std::wstring& path);

}  // namespace trova

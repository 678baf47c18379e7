// Helpers of the unit tests: fixture folder, scratch folders, raw file bytes.
#pragma once

#include <string>
#include <string_view>

namespace trova::test {

// The testdata folder copied beside the test executable, with a trailing backslash.
std::wstring TestDataDir();

// A fresh folder under the temporary folder, removed with its files at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::wstring& path() const { return path_; }  // with a trailing backslash
  std::wstring operator/(std::wstring_view name) const { return path_ + std::wstring(name); }

 private:
  std::wstring path_;
};

// Makes a folder the current directory for the life of the object.
class CurrentDirScope {
 public:
  explicit CurrentDirScope(const std::wstring& dir);
  ~CurrentDirScope();

 private:
  std::wstring saved_;
};

std::string ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, std::string_view bytes);
// Allocations made so far by the calling thread (operator new is counted in tests).
long ThreadAllocations();

// Number of files in a folder (subfolders not counted).
int CountFiles(const std::wstring& dir);

}  // namespace trova::test

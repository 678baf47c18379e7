/*
 * Supports the tests with counted allocations, self-removing folders, a temporary change of the
 * current directory and raw file access. The replaced global operator new raises a per-thread
 * counter, which a test can read before and after a call to see what that call allocated. Folder
 * paths are joined by plain concatenation, so they must end in a backslash.
 */
#include "trova/common/test_support.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "trova/common/paths.h"
#include "trova/common/win_handle.h"

namespace {
thread_local long g_allocations = 0;
}

// The test executable's operator new counts, to prove that hot paths do not allocate.
void* operator new(std::size_t n) {
  ++g_allocations;
  // malloc(0) may return null, which would look like a failure, so at least one byte is requested.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Goes through the single-object form, so an array allocation is counted once.
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace trova::test {

long ThreadAllocations() { return g_allocations; }

namespace {

// Deletes depth first, because RemoveDirectoryW refuses a folder that still has entries. Failures
// are ignored.
void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  FindHandle find(FindFirstFileW((dir + L"*").c_str(), &fd));
  if (find.valid()) {
    do {
      const std::wstring name = fd.cFileName;
      // Following ".." would climb out and delete the parent's contents.
      if (name == L"." || name == L"..") continue;
      const std::wstring full = dir + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(full + L"\\");
      } else {
        // DeleteFileW refuses a read-only file, so the attribute is cleared first.
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(find.get(), &fd));
  }
  RemoveDirectoryW(dir.c_str());
}

}  // namespace

std::wstring TestDataDir() {
  wchar_t buf[MAX_PATH * 2] = {};
  const DWORD n = GetModuleFileNameW(nullptr, buf, DWORD(std::size(buf)));
  std::wstring exe(buf, n);
  // Without a backslash, npos + 1 wraps to 0 and the path becomes relative.
  return exe.substr(0, exe.rfind(L'\\') + 1) + L"testdata\\";
}

ScratchDir::ScratchDir() {
  static std::atomic<unsigned> counter{0};
  // The process id separates test programs running at once, the counter separates folders within
  // one.
  path_ = GetTempDirStr() + L"trova_test_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
          std::to_wstring(counter.fetch_add(1)) + L"\\";
  // An ended process may have had the same id and left its folder here.
  RemoveTree(path_);
  if (!CreateDirectoryW(path_.c_str(), nullptr)) throw std::runtime_error("cannot create scratch folder");
}

ScratchDir::~ScratchDir() { RemoveTree(path_); }

CurrentDirScope::CurrentDirScope(const std::wstring& dir) {
  saved_ = GetCurrentDirStr();
  SetCurrentDirectoryW(dir.c_str());
}

// Windows does not remove a process's current directory, so this object must end before the
// ScratchDir it points to; declaring it second does that.
CurrentDirScope::~CurrentDirScope() { SetCurrentDirectoryW(saved_.c_str()); }

std::string ReadBytes(const std::wstring& path) {
  UniqueHandle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, 0, nullptr));
  // A file that cannot be opened reads as empty, just like a file of no bytes.
  if (!h) return {};
  std::string bytes;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(h.get(), buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
  return bytes;
}

void WriteBytes(const std::wstring& path, std::string_view bytes) {
  UniqueHandle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!h) throw std::runtime_error("cannot write test file");
  DWORD done = 0;
  WriteFile(h.get(), bytes.data(), DWORD(bytes.size()), &done, nullptr);
}

int CountFiles(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  FindHandle find(FindFirstFileW((dir + L"*").c_str(), &fd));
  int n = 0;
  if (!find.valid()) return 0;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
  } while (FindNextFileW(find.get(), &fd));
  return n;
}

}  // namespace trova::test

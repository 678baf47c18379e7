/*
 * Keeps a small log of time-stamped messages in the current directory, with the whole file held as
 * a list of lines in memory. The first write loads that list from disk; each write then skips a
 * line already present, drops the oldest lines to make room and replaces the file with the joined
 * list. One mutex covers both the list and the file replacement, so threads of the process take
 * turns. The public entry adds the local clock and lets no exception out.
 */
#include "trova/common/syserrlog.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "trova/common/strconv.h"
#include "trova/common/textfile.h"

namespace trova {

namespace {

constexpr size_t kMaxLines = 100;
const wchar_t* const kFileName = L"SYSERR.LOG";

std::mutex& CacheLock() {
  static std::mutex lock;
  return lock;
}

std::unique_ptr<TextLines>& Cache() {
  static std::unique_ptr<TextLines> cache;
  return cache;
}

std::wstring FullPathOfLog() {
  wchar_t buf[MAX_PATH * 4];
  const DWORD n = GetFullPathNameW(kFileName, DWORD(std::size(buf)), buf, nullptr);
  return n > 0 && n < std::size(buf) ? std::wstring(buf, n) : std::wstring(kFileName);
}

}  // namespace

namespace detail {

void WriteSysErrLogAt(std::wstring_view message, const LogTime& t) {
  std::lock_guard<std::mutex> g(CacheLock());
  auto& cache = Cache();
  const std::wstring path = FullPathOfLog();
  if (!cache) {
    cache = std::make_unique<TextLines>();
    UniqueHandle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // A file that is missing, unreadable or 64 MB and larger leaves the list empty, and logging
    // goes on from there.
    if (h && GetFileSizeEx(h.get(), &size) && size.QuadPart < 64 * 1024 * 1024) {
      std::string bytes(size_t(size.QuadPart), '\0');
      DWORD got = 0;
      if (ReadFile(h.get(), bytes.data(), DWORD(bytes.size()), &got, nullptr)) {
        bytes.resize(got);
        *cache = SplitLines(AnsiToWide(bytes));
      }
    }
  }
  wchar_t stamp[32];
  swprintf(stamp, 32, L"%02d/%02d/%02d %02d:%02d  ", t.year % 100, t.month, t.day, t.hour, t.minute);
  std::wstring line = stamp;
  line.append(message);
  // The stamp is part of the comparison, so a repeated message is dropped only within the same
  // minute.
  if (std::find(cache->begin(), cache->end(), line) != cache->end()) return;
  while (cache->size() >= kMaxLines) cache->erase(cache->begin());
  cache->push_back(std::move(line));
  // The result is ignored: a failed write leaves the line in the cache, and the next new line
  // writes it again.
  ReplaceFileContents(path, WideToAnsi(JoinLines(*cache)), false);
}

void ResetSysErrLogCache() {
  std::lock_guard<std::mutex> g(CacheLock());
  Cache().reset();
}

}  // namespace detail

void WriteSysErrLog(std::wstring_view message) {
  try {
    SYSTEMTIME st;
    GetLocalTime(&st);
    detail::WriteSysErrLogAt(message, {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute});
  } catch (...) {
    // The error log itself never fails its caller.
  }
}

}  // namespace trova

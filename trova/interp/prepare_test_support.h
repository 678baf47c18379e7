// Test helpers of the loading tests: fixture paths, golden files, one load-and-prepare.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "trova/interp/prepare.h"
#include "trova/interp/prepared_dump.h"
#include "trova/interp/reader.h"
#include "trova/interp/script.h"

namespace trova::testing {

// Windows path of trova/interp/testdata/loading (the build gives the Linux path).
inline std::wstring LoadingDir() {
  const std::string linux = TROVA_INTERP_TESTDATA;
  std::wstring w = L"Z:";
  for (char c : linux) w.push_back(c == '/' ? L'\\' : wchar_t(c));
  return w + L"\\loading";
}

inline std::string ToUtf8(const std::wstring& w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

inline std::wstring FromUtf8(const std::string& s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

inline std::string ReadBytes(const std::wstring& path) {
  std::ifstream f(path.c_str(), std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Compares text with the golden file; TROVA_UPDATE_GOLDENS=1 writes it instead.
inline void ExpectGolden(const std::wstring& text, const std::wstring& goldenName) {
  const std::wstring path = LoadingDir() + L"\\" + goldenName;
  const char* update = std::getenv("TROVA_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    std::ofstream(path.c_str(), std::ios::binary) << ToUtf8(text);
    return;
  }
  const std::wstring golden = FromUtf8(ReadBytes(path));
  EXPECT_FALSE(golden.empty()) << "missing golden " << ToUtf8(path);
  EXPECT_EQ(ToUtf8(text), ToUtf8(golden)) << "golden " << ToUtf8(goldenName);
}

// Runs with the fixture folder as current directory (relative includes resolve there).
class LoadingDirScope {
 public:
  LoadingDirScope() {
    wchar_t buf[1024];
    GetCurrentDirectoryW(1024, buf);
    saved_ = buf;
    SetCurrentDirectoryW(LoadingDir().c_str());
  }
  ~LoadingDirScope() { SetCurrentDirectoryW(saved_.c_str()); }

 private:
  std::wstring saved_;
};

// Loads a fixture with the reader and prepares it.
struct Prepared {
  TReadTqvFile reader;
  std::vector<std::wstring> lines;
  TUScript script;
  bool changed = false;

  explicit Prepared(const std::wstring& fixture) {
    LoadingDirScope dir;
    changed = reader.creUscrptFil(lines, LoadingDir() + L"\\" + fixture);
    if (reader.LoadError.empty()) FReLoad(script, lines);
  }
  std::wstring Dump() const { return DumpPreparedProgram(script, LoadingDir()); }
};

}  // namespace trova::testing

// Test helpers of the loading tests: fixture paths, golden files, the fixture folder as
// current directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "trova/interp/base/test_support.h"

namespace trova::testing {

// Windows path of trova/interp/testdata (the build gives the Linux path).
inline std::wstring InterpTestDataDir() {
  const std::string linux = TROVA_INTERP_TESTDATA;
  std::wstring w = L"Z:";
  for (char c : linux) w.push_back(c == '/' ? L'\\' : wchar_t(c));
  return w;
}

inline std::wstring LoadingDir() { return InterpTestDataDir() + L"\\loading"; }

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
class LoadingDirScope : public CurrentDirScope {
 public:
  LoadingDirScope() : CurrentDirScope(LoadingDir()) {}
};

}  // namespace trova::testing

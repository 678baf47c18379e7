// Stack bytes a script call level costs: the deep-recursion limits rely on them.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "trova/interp/run/exec_test_support.h"

namespace trova::testing {
namespace {

// Every builtin call records where the stack stands.
std::vector<uintptr_t> g_stackMarks;

void RecordStackBuiltin(TUScript&, int32_t, const std::wstring&, Value& result, THensuFmt&) {
  g_stackMarks.push_back(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
  result = Value::Int32(0);
}

class CallStackUseTest : public ScriptRunTest {
 protected:
  CallStackUseTest() { s->Services.CallBuiltin = &RecordStackBuiltin; }

  // Bytes per level between the first and the last of `levels` nested calls.
  double BytesPerLevel(const std::string& script, int levels) {
    g_stackMarks.clear();
    Run(script);
    EXPECT_EQ(g_stackMarks.size(), size_t(levels)) << WideToUtf8(s->LastErrorMessage);
    if (g_stackMarks.size() < 2) return 0;
    return double(g_stackMarks.front() - g_stackMarks.back()) / double(g_stackMarks.size() - 1);
  }
};

// The call-depth limit (kMaxCallDepth levels) must fit a script thread's reserve with
// room to spare: 20,000 levels of at most 3 KB use a quarter of 256 MB.
constexpr double kMaxBytesPerLevel = 3072;

TEST_F(CallStackUseTest, ScriptCallLevelsAreCheap) {
  const int levels = 200;
  const double function = BytesPerLevel(
      "PRINT F(200)\n"
      "FUNCTION F(K)\n"
      "  GETTIME()\n"
      "  IFB K = 1 THEN\n"
      "    RESULT = 1\n"
      "  ELSE\n"
      "    RESULT = F(K - 1) + 1\n"
      "  ENDIF\n"
      "FEND\n",
      levels);
  const double procedure = BytesPerLevel(
      "P(200)\n"
      "PROCEDURE P(K)\n"
      "  GETTIME()\n"
      "  IFB K > 1 THEN\n"
      "    P(K - 1)\n"
      "  ENDIF\n"
      "FEND\n",
      levels);
  std::cout << "stack bytes per call level: FUNCTION " << function << ", PROCEDURE " << procedure << "\n";
  EXPECT_GT(function, 0);
  EXPECT_LE(function, kMaxBytesPerLevel);
  EXPECT_GT(procedure, 0);
  EXPECT_LE(procedure, kMaxBytesPerLevel);
}

}  // namespace
}  // namespace trova::testing

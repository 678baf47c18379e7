// Nanoseconds per evaluation of a few typical expressions: arithmetic on literals, a
// local variable read, a global variable read, a comparison and a text join.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "trova/common/namemaps.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/variables.h"

namespace {

// Returns the mean over all rounds, loop overhead included; rounds must be above zero. The untimed
// first call keeps parsing out of the mean.
double NanosPerEval(trova::TUScript& s, trova::THensuFmt& scope, const wchar_t* expr,
                    int rounds) {
  trova::Value v;
  trova::EvalExpr(s, expr, scope, v);  // parse once
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) trova::EvalExpr(s, expr, scope, v);
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - start).count() / rounds;
}

}  // namespace

int main() {
  auto s = std::make_unique<trova::TUScript>();
  trova::THensuFmt scope;
  scope.VarNames = std::make_unique<trova::TUHashedStrList>(true);
  trova::PutValue(*s, L"X", trova::Value(41.0), false, false, scope);
  // G goes into the script's global scope and X into the local one, so the two read cases differ
  // in where the name is found.
  trova::PutValue(*s, L"G", trova::Value(2.0), false, false, s->GlobalScope);
  // Elements 0 to 99 exist but are never assigned; ARR[5] times the indexing and reads whatever a
  // fresh element holds.
  trova::ExecDim(*s, L"ARR[99]", scope);

  const struct {
    const char* label;
    const wchar_t* expr;
  } cases[] = {
      {"arithmetic 1 + 2 * 3", L"1 + 2 * 3"},
      {"local read X", L"X"},
      {"local X + 1", L"X + 1"},
      {"global read G", L"G"},
      {"array element ARR[5]", L"ARR[5]"},
      {"comparison X > 40 AND X < 50", L"X > 40 AND X < 50"},
      {"text join \"ab\" + \"cd\"", L"\"ab\" + \"cd\""},
  };
  constexpr int kRounds = 1000000;
  std::printf("expression text looked up by text (builtin arguments):\n");
  for (const auto& c : cases)
    std::printf("  %-34s %8.1f ns/eval\n", c.label, NanosPerEval(*s, scope, c.expr, kRounds));
  // A statement's expression: found through its prepared line's slot.
  s->PreparedLines.assign(4, std::wstring());
  trova::ResetEvalCache(*s);
  // The line array, LineCount and PreparedLines all have four entries, and ProgramCounter 2 lies
  // inside them. From here on the same cases run as if they stood on that line.
  std::vector<std::wstring> lines(4);
  scope.Lines = lines.data();
  scope.LineCount = 4;
  scope.ProgramCounter = 2;
  std::printf("expression of a prepared line:\n");
  for (const auto& c : cases) {
    // All cases run at the same ProgramCounter and so share one slot. Clearing the cache keeps a
    // case from meeting the entry of the one before.
    trova::ResetEvalCache(*s);
    std::printf("  %-34s %8.1f ns/eval\n", c.label, NanosPerEval(*s, scope, c.expr, kRounds));
  }
  // lines is destroyed before scope, so the pointer into it is dropped first.
  scope.Lines = nullptr;
  return 0;
}

// Builtin calls per second through the dispatcher: a cheap one-argument builtin, a call
// with five arguments and one with the full list of 36, each evaluated as an expression
// the way a script line calls it (the call text parsed once, then run again and again).
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "trova/builtins/register.h"
#include "trova/common/namemaps.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/variables.h"

namespace {

double CallsPerSecond(trova::TUScript& s, trova::THensuFmt& scope, const std::wstring& expr,
                      int rounds) {
  trova::Value v;
  trova::EvalExpr(s, expr, scope, v);  // parse once
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) trova::EvalExpr(s, expr, scope, v);
  const auto end = std::chrono::steady_clock::now();
  return rounds / std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main() {
  auto s = std::make_unique<trova::TUScript>();
  trova::RegisterLibraryBuiltins(s->Builtins);
  trova::THensuFmt scope;
  scope.VarNames = std::make_unique<trova::TUHashedStrList>(true);
  trova::PutValue(*s, L"X", trova::Value(41.0), false, false, scope);
  std::wstring many = L"RANDOM(X";
  for (int i = 2; i <= 36; ++i) many += L", " + std::to_wstring(i);
  many += L")";
  const struct {
    const char* label;
    std::wstring expr;
  } cases[] = {
      {"math builtin INT(X), no dispatcher", L"INT(X)"},
      {"RANDOM(10)", L"RANDOM(10)"},
      {"RANDOM(X, 2, 3.5, 4, 5)", L"RANDOM(X, 2, 3.5, 4, 5)"},
      {"RANDOM(X, 2, ..., 36)", many},
  };
  constexpr int kRounds = 200000;
  for (const auto& c : cases)
    std::printf("  %-36s %12.0f calls/s\n", c.label, CallsPerSecond(*s, scope, c.expr, kRounds));
  return 0;
}

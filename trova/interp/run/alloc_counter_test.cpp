// Counts the calling thread's heap allocations, to show that the hot paths of the
// evaluator (reading a local scalar, adding two numbers) allocate nothing.
#include <cstdlib>
#include <new>
#include <thread>

#include "trova/interp/base/test_support.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/eval/builtin_args.h"
#include "trova/interp/eval/interp_test_support.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/run/exec_test_support.h"

namespace {
thread_local long t_allocations = 0;
}

void* operator new(std::size_t size) {
  ++t_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace trova::testing {
namespace {

using AllocationTest = InterpTest;

TEST_F(AllocationTest, HotPathsDoNotAllocate) {
  PutValue(*s, L"X", Value(41.0), false, false, scope);
  PutValue(*s, L"Y", Value(0.5), false, false, scope);
  const wchar_t* const exprs[] = {L"X", L"1 + 2", L"X + 1", L"X * Y - 3", L"X > 40 AND Y < 1"};
  for (const wchar_t* expr : exprs) {
    Value v;
    ASSERT_TRUE(EvalExpr(*s, expr, scope, v));  // first use parses and caches
    const long before = t_allocations;
    for (int i = 0; i < 100; ++i) EvalExpr(*s, expr, scope, v);
    EXPECT_EQ(t_allocations - before, 0) << expr;
  }
  // The counter sees allocations: joining two texts makes a new one, whose characters
  // (more than a short text holds in place) need room of their own.
  Value v;
  EvalExpr(*s, L"\"abcdefgh\" + \"ijklmnop\"", scope, v);
  const long before = t_allocations;
  EvalExpr(*s, L"\"abcdefgh\" + \"ijklmnop\"", scope, v);
  EXPECT_GT(t_allocations - before, 0);
}

// The argument record of a builtin call is reused per thread and call depth: a warm call
// with numeric arguments allocates nothing, however many arguments it has.
TEST_F(AllocationTest, AWarmBuiltinCallWithNumbersDoesNotAllocate) {
  TBuiltinFiller fill(s->Builtins, TBuiltinOwner::Library);
  fill.Fill(L"RANDOM", [](TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt&) {
    result = Value(args.Dbl(0) + args.Dbl(args.Count - 1));
  });
  PutValue(*s, L"X", Value(41.0), false, false, scope);
  std::wstring many = L"RANDOM(X";
  for (int i = 2; i <= 36; ++i) many += L", " + std::to_wstring(i * 1000.25);
  many += L")";
  const std::wstring exprs[] = {L"RANDOM(1)", L"RANDOM(X, 2.5, 1 / 3, -7, TRUE)", many,
                                L"RANDOM(RANDOM(X, 1), 2) + 1"};
  for (const std::wstring& expr : exprs) {
    Value v;
    ASSERT_TRUE(EvalExpr(*s, expr, scope, v));  // first use parses, sizes the record
    const long before = t_allocations;
    for (int i = 0; i < 100; ++i) EvalExpr(*s, expr, scope, v);
    EXPECT_EQ(t_allocations - before, 0) << ToUtf8(expr);
  }
}

class StatementAllocationTest : public ScriptRunTest {
 protected:
  // Allocations of one play of the script with the loop count filled in.
  long AllocationsOfRun(const std::string& script, int passes) {
    std::string text = script;
    text.replace(text.find("%N%"), 3, std::to_string(passes));
    if (!Prepare(text)) return -1;
    const long before = t_allocations;
    Play();
    return t_allocations - before;
  }
};

TEST_F(StatementAllocationTest, LoopsAssignmentsTestsAndCallsDoNotAllocate) {
  // The same script with 200 and 2000 passes (after a first play that sets up what a play
  // keeps): the passes themselves allocate nothing. (A play's own allocations vary by one
  // or two with timing; one allocation per pass would add 1800.)
  const char* const scripts[] = {
      "T = 0\nFOR I = 1 TO %N%\n  T = T + I * 2\nNEXT\n",
      "I = 0\nWHILE I < %N%\n  I = I + 1\n  IFB I MOD 3 = 0 THEN\n    T = I\n  ELSE\n    T = 0\n  ENDIF\nWEND\n",
      "K = 0\nREPEAT\n  K = K + 1\nUNTIL K >= %N%\n",
      "FOR I = 1 TO %N%\n  X = F(I, 2)\n  P(X)\nNEXT\n"
      "FUNCTION F(A, B)\n  RESULT = A + B\nFEND\nPROCEDURE P(V)\nFEND\n",
      // Texts travel in and out of a call by reference count; a VAR argument is written back.
      "S = \"abc\"\nN = 0\nFOR I = 1 TO %N%\n  X = G(S, N)\nNEXT\n"
      "FUNCTION G(T, VAR K)\n  K = K + 1\n  RESULT = T\nFEND\n",
      // Recursion: every depth keeps its own frame from pass to pass.
      "FOR I = 1 TO %N%\n  X = Fib(5)\nNEXT\n"
      "FUNCTION Fib(N)\n  IFB N < 2 THEN\n    RESULT = N\n  ELSE\n    RESULT = Fib(N - 1) + Fib(N - 2)\n  ENDIF\nFEND\n",
      // Locals a body declares at every call (by assignment and by DIM), at two depths.
      "FOR I = 1 TO %N%\n  X = L(I)\nNEXT\n"
      "FUNCTION L(N)\n  A = N + 1\n  DIM B = A * 2\n  RESULT = B\n  IF N > 0 THEN RESULT = L(0)\nFEND\n",
      // Small local arrays a body declares at every call.
      "FOR I = 1 TO %N%\n  X = D(I)\nNEXT\n"
      "FUNCTION D(N)\n  DIM B[10]\n  DIM C[2][3]\n  B[3] = N\n  C[1][2] = B[3] * 2\n  RESULT = C[1][2]\nFEND\n",
      // A hash table a body declares at every call, with a few entries.
      "FOR I = 1 TO %N%\n  X = H(I)\nNEXT\n"
      "FUNCTION H(N)\n  HASHTBL T\n  T[\"a\"] = N\n  T[\"b\"] = N + 1\n  RESULT = T[\"a\"] + T[\"b\"]\nFEND\n",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    AllocationsOfRun(script, 100);
    const long fewer = AllocationsOfRun(script, 200);
    const long more = AllocationsOfRun(script, 2000);
    ASSERT_GE(fewer, 0);
    EXPECT_LE(more - fewer, 2);
  }
}

TEST_F(StatementAllocationTest, AppendingToATextUsesItsRoom) {
  // S = S + x writes into S's own storage: only its growth allocates, and the room
  // doubles as it grows (about four growths from 400 to 4000 characters); one new text
  // per pass would add 1800 allocations.
  const char* const script = "S = \"\"\nFOR I = 1 TO %N%\n  S = S + \"ab\"\nNEXT\n";
  AllocationsOfRun(script, 100);
  const long fewer = AllocationsOfRun(script, 200);
  const long more = AllocationsOfRun(script, 2000);
  ASSERT_GE(fewer, 0);
  EXPECT_LE(more - fewer, 2 + 8);
}

TEST_F(StatementAllocationTest, ElementsAndHashEntriesAreReadAndWrittenInPlace) {
  // Array elements and hash entries of the main level, by a number index and by a key
  // too long to sit inside a short text: no pass allocates (no index text, no key copy).
  const char* const script =
      "DIM A[50]\nHASHTBL H\nK = \"a key longer than a short text holds\"\nH[K] = 0\n"
      "FOR I = 1 TO %N%\n  A[I MOD 50] = A[(I + 1) MOD 50] + 1\n  H[K] = H[K] + A[3]\n"
      "  IF H[K] < 0 THEN PRINT H[K]\nNEXT\n";
  AllocationsOfRun(script, 100);
  const long fewer = AllocationsOfRun(script, 200);
  const long more = AllocationsOfRun(script, 2000);
  ASSERT_GE(fewer, 0);
  EXPECT_LE(more - fewer, 2);
}

TEST_F(StatementAllocationTest, KeysJoinedFromATextAndANumberMakeNoText) {
  // H["key" + I] read and rewritten, at the main level and in a procedure's own table:
  // the key is built without a text value, so a pass over existing keys allocates nothing.
  const char* const scripts[] = {
      "HASHTBL H\nFOR I = 0 TO 49\n  H[\"key\" + I] = I\nNEXT\nT = 0\n"
      "FOR J = 1 TO %N%\n  I = J MOD 50\n  T = T + H[\"key\" + I]\n  H[\"key\" + I] = T\nNEXT\n",
      "P()\nPROCEDURE P()\n  HASHTBL H\n  FOR I = 0 TO 9\n    H[\"k\" + I] = I\n  NEXT\n"
      "  FOR J = 1 TO %N%\n    I = J MOD 10\n    H[\"k\" + I] = H[\"k\" + I] + 1\n  NEXT\nFEND\n",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    AllocationsOfRun(script, 100);
    const long fewer = AllocationsOfRun(script, 200);
    const long more = AllocationsOfRun(script, 2000);
    ASSERT_GE(fewer, 0);
    EXPECT_LE(more - fewer, 2);
  }
}

TEST_F(AllocationTest, ThreadsShareParsedExpressionsAndGlobals) {
  PutValue(*s, L"G", Value(1.0), false, false, s->GlobalScope);
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  int wrong[kThreads] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      THensuFmt local;
      local.VarNames = std::make_unique<TUHashedStrList>(true);
      PutValue(*s, L"A", Value(double(t)), false, false, local);
      for (int i = 0; i < kRounds; ++i) {
        Value v;
        const std::wstring expr = L"A * 10 + G * 0 + " + std::to_wstring(i % 50) + L" * 0";
        if (!EvalExpr(*s, expr, local, v) || v.rawDouble() != t * 10) ++wrong[t];
        PutValue(*s, L"G", Value(double(i)), false, false, local);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0);
}

}  // namespace
}  // namespace trova::testing

// Counts the calling thread's heap allocations, to show that the hot paths of the
// evaluator (reading a local scalar, adding two numbers) allocate nothing.
#include <cstdlib>
#include <new>
#include <thread>

#include "trova/interp/interp_test_support.h"
#include "trova/interp/variables.h"

namespace {
// Kept per thread, so allocations by other threads do not disturb a measurement.
thread_local long t_allocations = 0;
}

// Replaces the global operator for the whole test program. A size of 0 asks malloc for 1 byte,
// because malloc(0) may return null while new must not.
void* operator new(std::size_t size) {
  ++t_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the single form, so an array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
// Must use free, since the memory comes from malloc.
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
    // One hundred runs also catch an allocation that happens only now and then.
    for (int i = 0; i < 100; ++i) EvalExpr(*s, expr, scope, v);
    EXPECT_EQ(t_allocations - before, 0) << std::string(expr, expr + wcslen(expr));
  }
  // The counter sees allocations: joining two texts makes a new one.
  Value v;
  // The first run pays for parsing, so the measured second run shows the cost of evaluating alone.
  EvalExpr(*s, L"\"a\" + \"b\"", scope, v);
  const long before = t_allocations;
  EvalExpr(*s, L"\"a\" + \"b\"", scope, v);
  EXPECT_GT(t_allocations - before, 0);
}

TEST_F(AllocationTest, ThreadsShareParsedExpressionsAndGlobals) {
  PutValue(*s, L"G", Value(1.0), false, false, s->GlobalScope);
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  // Each thread writes only its own element, and the results are read after the joins, so no lock
  // is needed.
  int wrong[kThreads] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it; everything else is captured by reference
    // and outlives the threads.
    threads.emplace_back([&, t] {
      THensuFmt local;
      local.VarNames = std::make_unique<TUHashedStrList>(true);
      PutValue(*s, L"A", Value(double(t)), false, false, local);
      for (int i = 0; i < kRounds; ++i) {
        Value v;
        // Only 50 different texts exist, so the threads compete to parse and reuse the same ones.
        // For t = 3 and i = 57 the text is "A * 10 + G * 0 + 7 * 0", which gives 30 whatever
        // number G holds at that moment.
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

// SET8087CW's effect on the processor and RANDOM drawn from several threads at once.
#include "trova/builtins/wait_time_builtins.h"

#include <float.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "trova/builtins/register.h"
#include "trova/common/namemaps.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/builtin_args.h"
#include "trova/interp/eval/kansu_call.h"

namespace trova {
namespace {

// Each test gets a fresh script with the library builtins registered and one scope with its own
// name table, so script text can run through KansuCall as it would in a program.
class WaitTimeBuiltinsTest : public ::testing::Test {
 protected:
  WaitTimeBuiltinsTest() : s(std::make_unique<TUScript>()) {
    RegisterLibraryBuiltins(s->Builtins);
    scope.VarNames = std::make_unique<TUHashedStrList>(true);
  }
  // Clears the abort flag and the last error first, so the text returned belongs to this call
  // alone; "" means that no error was recorded. The value of the call is dropped.
  std::wstring Call(const std::wstring& text) {
    s->AbortFlag = 0;
    s->LastErrorMessage.clear();
    Value result;
    KansuCall(*s, text, scope, false, false, result);
    return s->LastErrorMessage;
  }
  std::unique_ptr<TUScript> s;
  THensuFmt scope;
};

// The x87 control word as the processor holds it.
unsigned short X87ControlWord() {
  // Stays 0 on processors without an x87 unit, where the store below is left out.
  unsigned short word = 0;
#if defined(__i386__) || defined(__x86_64__)
  __asm__ __volatile__("fnstcw %0" : "=m"(word));
#endif
  return word;
}

TEST_F(WaitTimeBuiltinsTest, TheProcessorKeepsEveryExceptionMasked) {
  // A mask of 0 changes no bits, so this only reads the control word.
  const unsigned int before = _controlfp(0, 0);
  ASSERT_EQ(Call(L"SET8087CW($1300)"), L"");  // every exception unmasked
  EXPECT_EQ(s->CurrentFpuControlWord, 0x1300);
  EXPECT_EQ(_controlfp(0, 0) & _MCW_EM, unsigned(_MCW_EM));
  EXPECT_EQ(_controlfp(0, 0), before);
  // The low six bits of the x87 word are its exception masks; 0x3F means that all six are set.
  EXPECT_EQ(X87ControlWord() & 0x3F, 0x3F);
  // volatile keeps the compiler from working out the division itself, so the processor really
  // divides by zero and must yield infinity.
  volatile double zero = 0;
  EXPECT_TRUE(1 / zero > 1e308);  // no hardware fault
  ASSERT_EQ(Call(L"SET8087CW(0)"), L"");
  EXPECT_EQ(s->CurrentFpuControlWord, s->SavedFpuControlWord);
  // 65536 is one above the 0xFFFF the handler accepts. The range check fails before the
  // assignment, so the word restored by the previous call must survive.
  EXPECT_EQ(Call(L"SET8087CW(65536)"), L"KansuCall:Range check error");
  EXPECT_EQ(s->CurrentFpuControlWord, s->SavedFpuControlWord);
}

TEST_F(WaitTimeBuiltinsTest, RandomDrawsOfSeveralThreadsAtOnceStayDistinct) {
  // Taking the handler from its row lets the threads call it directly, each with its own arguments
  // and scope; the script is what they share.
  const TBuiltinHandler random = s->Builtins.Row(BuiltinIdOf(L"RANDOM")).Handler;
  ASSERT_NE(random, nullptr);
  constexpr int kThreads = 4;
  constexpr int kDraws = 5000;
  std::vector<std::vector<double>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      TBuiltinArgs none;  // RANDOM(): a Double in [0, 1)
      THensuFmt own;
      for (int i = 0; i < kDraws; ++i) {
        Value v;
        random(*s, none, v, own);
        // The outer vector has its full size before the threads start and each thread appends only
        // to its own list, so no lock is needed.
        drawn[size_t(t)].push_back(v.rawDouble());
      }
    });
  }
  for (std::thread& th : threads) th.join();
  std::set<double> distinct;
  for (const auto& list : drawn) {
    for (double d : list) {
      EXPECT_GE(d, 0.0);
      EXPECT_LT(d, 1.0);
      distinct.insert(d);
    }
  }
  // Two draws made from the same step would be equal and collapse in the set, leaving fewer than 4
  // * 5000 = 20000 entries.
  EXPECT_EQ(distinct.size(), size_t(kThreads * kDraws));
}

}  // namespace
}  // namespace trova

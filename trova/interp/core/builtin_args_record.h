// The argument record of one builtin call, as the builtin dispatcher fills it
// (eval/builtin_args.h) and every builtin reads it: up to 36 arguments by position, each
// with its text, its Double and its 64-bit integer, and the values of the first two. An
// omitted argument reads as the empty text and 0. Records are kept per thread and call
// depth (TMainTrd) and reused, so a warm call allocates nothing for them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "trova/common/value.h"

namespace trova {

constexpr int32_t kMaxBuiltinArgs = 36;

struct TBuiltinArg {
  // The value's text (an unevaluated argument: its source text, trimmed).
  std::wstring Text;
  // Set when Text is a number: its value, and that value truncated toward zero (0 when
  // it lies beyond the 64-bit range).
  double Dbl = 0;
  int64_t Int = 0;
};

// "Range check error", which KansuCall reports as "KansuCall:Range check error",
// catchable: a number that does not fit where the builtin needs it.
[[noreturn]] void RaiseRangeCheckError();

// The value as a 32-bit integer; the range error when it lies outside low..high.
int32_t CheckedInt32(int64_t value, int64_t low = INT32_MIN, int64_t high = INT32_MAX);

struct TBuiltinArgs {
  int32_t Id = -1;         // the builtin id
  int32_t ThreadIndex = 0; // the calling thread's record (ThreadStateIndex)
  int32_t Count = 0;       // arguments cut from the text, 0..36
  std::array<Value, 2> Var;  // arguments 1 and 2 as evaluated (Empty when not given)
  std::array<TBuiltinArg, kMaxBuiltinArgs> Arg;  // Arg[0] is argument 1

  const std::wstring& Text(int32_t i) const { return Arg[size_t(i)].Text; }
  double Dbl(int32_t i) const { return Arg[size_t(i)].Dbl; }
  int64_t Int(int32_t i) const { return Arg[size_t(i)].Int; }
  // The integer of argument i as a 32-bit value, or the range error.
  int32_t Int32(int32_t i) const { return CheckedInt32(Arg[size_t(i)].Int); }

  // Back to the state of a record no call has used: the used positions emptied (their
  // texts keep their room), the values released.
  void Clear() {
    for (int32_t i = 0; i < Count; ++i) {
      Arg[size_t(i)].Text.clear();
      Arg[size_t(i)].Dbl = 0;
      Arg[size_t(i)].Int = 0;
    }
    Count = 0;
    Var[0] = Value();
    Var[1] = Value();
  }
};

}  // namespace trova

#include "trova/interp/eval/math_builtins.h"

#include "trova/interp/core/builtin_registration_test_support.h"

namespace trova::testing {
namespace {

// The interpreter's own registration fills the math rows, and nothing else.
TEST(MathBuiltins, RegistrationFillsExactlyTheMathRows) {
  ExpectRegistrationFills(&RegisterMathBuiltins, TBuiltinOwner::Interp,
                          {L"INT", L"ABS", L"ZCUT", L"ROUND", L"SQRT", L"POWER", L"SIN", L"COS", L"TAN",
                           L"EXP", L"LN", L"LOGN", L"CEIL", L"ARCSIN", L"ARCCOS", L"ARCTAN"});
}

}  // namespace
}  // namespace trova::testing

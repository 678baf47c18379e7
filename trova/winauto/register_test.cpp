#include "trova/winauto/register.h"

#include "trova/interp/core/builtin_registration_test_support.h"

namespace trova::testing {
namespace {

TEST(WinAutoBuiltins, RegistrationFillsExactlyItsBuiltRows) {
  // The builtins of this library built so far (the others keep their empty rows).
  ExpectRegistrationFills(&RegisterWinAutoBuiltins, TBuiltinOwner::WinAuto, {});
}

}  // namespace
}  // namespace trova::testing

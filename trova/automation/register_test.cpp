#include "trova/automation/register.h"

#include "trova/interp/core/builtin_registration_test_support.h"

namespace trova::testing {
namespace {

TEST(AutomationBuiltins, RegistrationFillsExactlyItsBuiltRows) {
  // The builtins of this library built so far (the others keep their empty rows).
  ExpectRegistrationFills(&RegisterAutomationBuiltins, TBuiltinOwner::Automation, {});
}

}  // namespace
}  // namespace trova::testing

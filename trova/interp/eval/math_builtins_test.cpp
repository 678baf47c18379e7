#include "trova/interp/eval/math_builtins.h"

#include <gtest/gtest.h>

#include <vector>

#include "trova/interp/core/builtin_catalogue.h"

namespace trova {
namespace {

// The interpreter's own registration fills the math rows, and nothing else.
TEST(MathBuiltins, RegistrationFillsExactlyTheMathIds) {
  TBuiltinCatalogue catalogue;
  RegisterMathBuiltins(catalogue);
  EXPECT_TRUE(catalogue.Registered(TBuiltinOwner::Interp));
  EXPECT_TRUE(catalogue.Refusals().empty());
  const std::vector<int32_t> math = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 88, 89, 90, 91};
  EXPECT_EQ(catalogue.FilledIds(TBuiltinOwner::Interp), math);
  for (TBuiltinOwner owner : {TBuiltinOwner::Library, TBuiltinOwner::WinAuto, TBuiltinOwner::Automation})
    EXPECT_TRUE(catalogue.FilledIds(owner).empty());
}

}  // namespace
}  // namespace trova

#include "trova/winauto/register.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "trova/interp/core/builtin_catalogue.h"

namespace trova {
namespace {

// The registration fills exactly the rows of this library that are built, and no other.
TEST(WinAutoBuiltins, FillsExactlyItsIds) {
  // Names of the builtins this library has built so far.
  const std::vector<const wchar_t*> built = {};
  TBuiltinCatalogue catalogue;
  RegisterWinAutoBuiltins(catalogue);
  EXPECT_TRUE(catalogue.Registered(TBuiltinOwner::WinAuto));
  EXPECT_TRUE(catalogue.Refusals().empty());
  std::vector<int32_t> expected;
  for (const wchar_t* name : built) expected.push_back(BuiltinIdOf(name));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(catalogue.FilledIds(TBuiltinOwner::WinAuto), expected);
  for (int32_t owner = 0; owner < kBuiltinOwnerCount; ++owner) {
    if (TBuiltinOwner(owner) == TBuiltinOwner::WinAuto) continue;
    EXPECT_TRUE(catalogue.FilledIds(TBuiltinOwner(owner)).empty()) << owner;
  }
}

}  // namespace
}  // namespace trova

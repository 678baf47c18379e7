// The catalogue as the program wires it: every builtin id is filled once by the subsystem
// that owns it or left empty on purpose, and an empty row gives a catchable error.
#include <gtest/gtest.h>

#include <string>

#include "trova/common/namemaps.h"
#include "trova/interp/base/test_support.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/kansu_call.h"
#include "trova/shell/interpreter_wiring.h"

namespace trova::testing {
namespace {

TEST(WiredBuiltinCatalogue, EveryIdIsFilledOnceOrDeliberatelyEmpty) {
  TUScript s;  // fills the interpreter's own rows
  RegisterSubsystemBuiltins(s.Builtins);
  for (const std::wstring& refusal : s.Builtins.Refusals()) ADD_FAILURE() << ToUtf8(refusal);
  for (int32_t owner = 0; owner < kBuiltinOwnerCount; ++owner)
    EXPECT_TRUE(s.Builtins.Registered(TBuiltinOwner(owner))) << owner;
  size_t filled = 0;
  for (int32_t id = 0; id < kBuiltinCount; ++id) {
    const TBuiltinRow& row = s.Builtins.Row(id);
    EXPECT_EQ(s.BuiltinNames->IndexOf(row.Name), id);
    if (row.Filled()) ++filled;
  }
  EXPECT_EQ(s.BuiltinNames->Count(), kBuiltinCount);
  // Each filled row was filled by its owner (any other fill is a refusal above).
  size_t byOwners = 0;
  for (int32_t owner = 0; owner < kBuiltinOwnerCount; ++owner)
    byOwners += s.Builtins.FilledIds(TBuiltinOwner(owner)).size();
  EXPECT_EQ(filled, byOwners);
  EXPECT_EQ(s.Builtins.FilledIds(TBuiltinOwner::Interp).size(), 16u);
}

TEST(WiredBuiltinCatalogue, EmptyRowGivesCatchableNotAvailable) {
  TUScript s;
  RegisterSubsystemBuiltins(s.Builtins);
  for (int32_t id = 0; id < kBuiltinCount; ++id) {
    const TBuiltinRow& row = s.Builtins.Row(id);
    if (row.Filled()) continue;
    THensuFmt scope;
    scope.VarNames = std::make_unique<TUHashedStrList>(true);
    scope.CatchDepth = 1;  // inside TRY-EXCEPT
    s.AbortFlag = 0;
    Value result;
    KansuCall(s, std::wstring(row.Name) + L"()", scope, false, false, result);
    EXPECT_EQ(ToUtf8(scope.TryErrMsg), ToUtf8(L"KansuCall:Not available in this build: " + std::wstring(row.Name)));
    EXPECT_EQ(scope.TryRaised, 1) << ToUtf8(row.Name);
    EXPECT_EQ(s.AbortFlag, 0) << ToUtf8(row.Name);
  }
}

}  // namespace
}  // namespace trova::testing

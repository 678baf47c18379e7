// The test of a subsystem's register function: run on an empty catalogue, it marks its
// owner registered and fills exactly the rows named, each its own and each once.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "trova/interp/base/test_support.h"
#include "trova/interp/core/builtin_catalogue.h"

namespace trova::testing {

inline void ExpectRegistrationFills(void (*registerRows)(TBuiltinCatalogue&), TBuiltinOwner owner,
                                    const std::vector<const wchar_t*>& built) {
  TBuiltinCatalogue catalogue;
  registerRows(catalogue);
  EXPECT_TRUE(catalogue.Registered(owner));
  for (const std::wstring& refusal : catalogue.Refusals()) ADD_FAILURE() << ToUtf8(refusal);
  std::vector<int32_t> expected;
  for (const wchar_t* name : built) expected.push_back(BuiltinIdOf(name));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(catalogue.FilledIds(owner), expected);
  for (int32_t other = 0; other < kBuiltinOwnerCount; ++other) {
    if (TBuiltinOwner(other) == owner) continue;
    EXPECT_TRUE(catalogue.FilledIds(TBuiltinOwner(other)).empty()) << other;
  }
}

}  // namespace trova::testing

/*
 * Loads and prepares two fixture scripts and compares the dump of each with its golden file.
 */
#include "trova/interp/prepared_dump.h"

#include <gtest/gtest.h>

#include "trova/interp/prepare_pending_stubs.h"
#include "trova/interp/prepare_test_support.h"

namespace trova {
namespace {

using testing::ExpectGolden;
using testing::Prepared;

TEST(PreparedDump, FixturesMatchGoldens) {
  for (const wchar_t* name : {L"main", L"pairing_errors"}) {
    Prepared p(std::wstring(name) + L".tqv");
    // After a load error nothing was prepared, so the dump would be meaningless.
    ASSERT_EQ(p.reader.LoadError, L"") << name;
    EXPECT_EQ(p.script.AbortFlag.load(), 0) << testing::ToUtf8(StubLastError());
    ExpectGolden(p.Dump(), std::wstring(name) + L".golden");
  }
}

}  // namespace
}  // namespace trova

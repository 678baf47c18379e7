// The OS kind numbers of the Windows versions.
#include "trova/common/os_version.h"

#include <gtest/gtest.h>

namespace trova {
namespace {

TEST(OsKindOf, EveryVersionItsNumber) {
  // From 6.0 on each version comes as workstation and server, since the product type matters up to
  // 6.2 and not from 6.3. Servers 6.0 and 6.1 share 21.
  const struct {
    uint32_t major, minor;
    bool workstation;
    int32_t kind;
  } rows[] = {
      {4, 0, true, 11},  {5, 0, true, 12},   {5, 1, true, 13},  {5, 2, false, 14}, {6, 0, true, 20},
      {6, 0, false, 21}, {6, 1, true, 22},   {6, 1, false, 21}, {6, 2, true, 23},  {6, 2, false, 24},
      {6, 3, true, 25},  {6, 3, false, 25},  {10, 0, true, 30}, {10, 0, false, 30},
  };
  for (const auto& row : rows) {
    // Build and Platform stay 0, as the kind does not depend on them.
    TOsVersion version;
    version.Major = row.major;
    version.Minor = row.minor;
    version.Workstation = row.workstation;
    EXPECT_EQ(OsKindOf(version), row.kind) << row.major << "." << row.minor << " " << row.workstation;
  }
}

TEST(OsKindOf, TheMachineAnswers) {
  const TOsVersion version = ReadOsVersion();
  EXPECT_GE(version.Major, 5u);
  // A 64-bit process must answer yes; a 32-bit one may answer either way.
  EXPECT_TRUE(RunsOn64BitWindows() || sizeof(void*) == 4);
}

}  // namespace
}  // namespace trova

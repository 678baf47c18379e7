// GETDIR on a folder the test builds: hidden files, and the orders by file time with
// times the test sets (ties kept in name order).
#include "trova/builtins/getdir_builtin.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "trova/builtins/register.h"
#include "trova/common/namemaps.h"
#include "trova/common/test_support.h"
#include "trova/common/win_handle.h"
#include "trova/interp/core/script.h"

namespace trova {
namespace {

using test::ScratchDir;
using test::WriteBytes;

// The tests call GetDirBuiltin directly, so no builtins are registered; the scope only needs its
// table of variable names.
class GetDirTest : public ::testing::Test {
 protected:
  GetDirTest() : s(std::make_unique<TUScript>()) { scope.VarNames = std::make_unique<TUHashedStrList>(true); }

  // The names GETDIR listed, in order.
  std::vector<std::wstring> List(const std::wstring& pattern, bool hidden, int64_t order,
                                 const std::wstring& array = L"GETDIR_FILES") {
    const int32_t count = GetDirBuiltin(*s, dir.path(), pattern, hidden, order, scope);
    std::vector<std::wstring> names;
    const int32_t vi = scope.VarNames->IndexOf(array);
    // An array that was never made gives an empty list here, before the returned count is compared
    // with it.
    if (vi < 0) return names;
    for (const Value& v : scope.VarValues[size_t(vi)]) names.emplace_back(v.wide());
    EXPECT_EQ(size_t(count), names.size());
    return names;
  }
  // Sets one of the three times of a file to a day after 2000-01-01.
  void SetTime(const std::wstring& name, int which, int day) {
    // The right to write attributes is enough for SetFileTime; the contents aren't opened.
    UniqueHandle h(CreateFileW((dir / name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(h.valid());
    ULARGE_INTEGER t;
    // File times count steps of 100 nanoseconds, 864000000000 to a day, so day 5 is 2000-01-06.
    t.QuadPart = 125911584000000000ULL + uint64_t(day) * 864000000000ULL;
    const FILETIME ft{t.LowPart, t.HighPart};
    // `which` is 0 for creation, 1 for last access and 2 for last write. A null pointer leaves
    // that time as it is, so the calls for one file don't disturb each other.
    ASSERT_TRUE(SetFileTime(h.get(), which == 0 ? &ft : nullptr, which == 1 ? &ft : nullptr,
                            which == 2 ? &ft : nullptr));
  }

  std::unique_ptr<TUScript> s;
  THensuFmt scope;
  ScratchDir dir;
};

TEST_F(GetDirTest, HiddenFilesAppearOnlyWithTheHiddenFlag) {
  for (const wchar_t* name : {L"f10.txt", L"f9.txt", L"secret.txt"}) WriteBytes(dir / name, "x");
  ASSERT_TRUE(SetFileAttributesW((dir / L"secret.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
  // The empty pattern lists everything but the hidden file. As plain text "f10" would come before
  // "f9"; the natural order puts 9 first.
  EXPECT_EQ(List(L"", false, 0), (std::vector<std::wstring>{L"f9.txt", L"f10.txt"}));
  EXPECT_EQ(List(L"*.txt", true, 0), (std::vector<std::wstring>{L"f9.txt", L"f10.txt", L"secret.txt"}));
  SetFileAttributesW((dir / L"secret.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(GetDirTest, FileTimesOrderAscendingWithTiesInNameOrder) {
  for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt", L"d.txt"}) WriteBytes(dir / name, "x");
  // write times: c oldest, then a and d on one day, then b
  const int writeDays[] = {5, 9, 1, 5};
  // access times: the reverse of the name order
  const int accessDays[] = {4, 3, 2, 1};
  const wchar_t* names[] = {L"a.txt", L"b.txt", L"c.txt", L"d.txt"};
  for (int i = 0; i < 4; ++i) {
    SetTime(names[i], 2, writeDays[i]);
    SetTime(names[i], 1, accessDays[i]);
  }
  // a and d share day 5, so their order here comes from the name sort that ran before the sort by
  // time.
  EXPECT_EQ(List(L"", false, kDirByWrite), (std::vector<std::wstring>{L"c.txt", L"a.txt", L"d.txt", L"b.txt"}));
  EXPECT_EQ(List(L"", false, kDirByAccess), (std::vector<std::wstring>{L"d.txt", L"c.txt", L"b.txt", L"a.txt"}));
  // 7 is none of the known orders, so the times set above have no effect.
  EXPECT_EQ(List(L"", false, 7), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.txt", L"d.txt"}));

  // Creation times cannot be set on every file system: the order must follow what the
  // folder reports, equal times in name order.
  std::vector<std::pair<int64_t, std::wstring>> reported;
  for (const wchar_t* name : names) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW((dir / name).c_str(), GetFileExInfoStandard, &data));
    reported.emplace_back((int64_t(data.ftCreationTime.dwHighDateTime) << 32) | data.ftCreationTime.dwLowDateTime,
                          name);
  }
  // `names` is already in name order and the sort is stable, so equal creation times end up in the
  // same order as in GETDIR.
  std::stable_sort(reported.begin(), reported.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::wstring> byCreation;
  for (const auto& r : reported) byCreation.push_back(r.second);
  EXPECT_EQ(List(L"", false, kDirByCreation), byCreation);
}

TEST_F(GetDirTest, ForInCollectionFillsTheTemporaryArray) {
  WriteBytes(dir / L"one.txt", "x");
  EXPECT_EQ(List(L"", false, 0).size(), 1u);
  scope.CollectingForIn = 1;
  // The second file is added between the two listings so that the arrays differ in size: the
  // temporary one gets 2 names, while GETDIR_FILES must still hold the 1 from before.
  WriteBytes(dir / L"two.txt", "x");
  EXPECT_EQ(List(L"", false, 0, L"GETDIR_FILES_TMP").size(), 2u);
  EXPECT_EQ(scope.ResultArrayName, L"GETDIR_FILES_TMP");
  scope.CollectingForIn = 0;
  EXPECT_EQ(scope.VarValues[size_t(scope.VarNames->IndexOf(L"GETDIR_FILES"))].size(), 1u) << "untouched";
}

// With 2000 entries and only three keys, each key is shared by more than 660 names. A handful of
// entries could come out right even from an unstable sort.
TEST(GetDirSort, ManyEqualKeysKeepNameOrder) {
  std::vector<TDirEntry> entries;
  // The entries go in from 2000 down to 1, so neither sort can pass by leaving the order it was
  // given.
  for (int i = 2000; i > 0; --i)
    entries.push_back({L"n" + std::to_wstring(i), L"N" + std::to_wstring(i), int64_t(i % 3)});
  SortNamesLogical(entries);
  SortByFileKey(entries);
  // Within one key the numbers must rise as numbers: key 1 runs n1, n4, n7, n10, where a plain
  // text order would put n10 before n4.
  for (size_t i = 1; i < entries.size(); ++i) {
    const TDirEntry &a = entries[i - 1], &b = entries[i];
    ASSERT_TRUE(a.Key < b.Key || (a.Key == b.Key && std::stoi(a.Name.substr(1)) < std::stoi(b.Name.substr(1))))
        << i;
  }
}

}  // namespace
}  // namespace trova

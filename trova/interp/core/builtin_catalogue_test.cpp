#include "trova/interp/core/builtin_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace trova {
namespace {

void NothingHandler(TUScript&, int32_t, const std::wstring&, Value&, THensuFmt&) {}

TEST(BuiltinCatalogue, DescribesEveryIdOnceByItsName) {
  std::set<std::wstring> names;
  for (int32_t id = 0; id < kBuiltinCount; ++id) {
    const TBuiltinRow& row = BuiltinDescription(id);
    const std::wstring name = row.Name;
    EXPECT_FALSE(name.empty()) << id;
    for (wchar_t c : name) EXPECT_TRUE((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) << id;
    EXPECT_TRUE(names.insert(name).second) << "twice: " << id;
    EXPECT_EQ(BuiltinIdOf(name), id);
    EXPECT_EQ(BuiltinName(id), row.Name);
    EXPECT_GE(row.FewestArgs, 0) << id;
    EXPECT_LE(row.FewestArgs, 3) << id;
    EXPECT_EQ(row.Handler, nullptr) << id;
    EXPECT_EQ(IsMathBuiltinId(id), row.Owner == TBuiltinOwner::Interp) << id;
  }
  EXPECT_STREQ(BuiltinName(-1), L"");
  EXPECT_STREQ(BuiltinName(kBuiltinCount), L"");
  EXPECT_EQ(BuiltinIdOf(L"NOSUCH"), -1);
}

TEST(BuiltinCatalogue, FillTakesOnlyTheOwnersEmptyRows) {
  TBuiltinCatalogue catalogue;
  EXPECT_FALSE(catalogue.Registered(TBuiltinOwner::Library));
  TBuiltinFiller fill(catalogue, TBuiltinOwner::Library);
  EXPECT_TRUE(catalogue.Registered(TBuiltinOwner::Library));
  EXPECT_FALSE(catalogue.Registered(TBuiltinOwner::WinAuto));
  fill.Fill(L"SLEEP", &NothingHandler);
  fill.Fill(L"SLEEP", &NothingHandler);   // a second fill
  fill.Fill(L"GETID", &NothingHandler);   // window automation's row
  fill.Fill(L"NOSUCH", &NothingHandler);  // no builtin
  fill.Fill(L"TRIM", nullptr);            // no handler
  const std::vector<std::wstring> refused = {L"SLEEP: filled twice", L"GETID: owned by another subsystem",
                                             L"NOSUCH: no such builtin", L"TRIM: no handler"};
  EXPECT_EQ(catalogue.Refusals(), refused);
  EXPECT_EQ(catalogue.FilledIds(TBuiltinOwner::Library), std::vector<int32_t>{BuiltinIdOf(L"SLEEP")});
  EXPECT_TRUE(catalogue.FilledIds(TBuiltinOwner::WinAuto).empty());
  EXPECT_EQ(catalogue.Row(BuiltinIdOf(L"SLEEP")).Handler, &NothingHandler);
  EXPECT_STREQ(catalogue.Row(BuiltinIdOf(L"SLEEP")).Name, L"SLEEP");
}

TEST(BuiltinCatalogue, ArgumentPositions) {
  constexpr TArgPositions none;
  constexpr TArgPositions some = ArgsAt(0, 3) | ArgsFrom(5);
  EXPECT_TRUE(none.Empty());
  EXPECT_FALSE(none.Has(0));
  EXPECT_FALSE(some.Empty());
  const bool expected[] = {true, false, false, true, false, true, true};
  for (int32_t p = 0; p < 7; ++p) EXPECT_EQ(some.Has(p), expected[p]) << p;
  EXPECT_TRUE(some.Has(40));
  EXPECT_FALSE(some.Has(-1));
  EXPECT_EQ((ArgsFrom(4) | ArgsFrom(2)).from, 2);
}

}  // namespace
}  // namespace trova

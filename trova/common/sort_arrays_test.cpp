/*
 * Runs SortArrays through its fixed-size wrappers and checks the order of the keys, the entries
 * that travel with them and the errors. Show turns values into text so that small arrays can be
 * compared whole, while large ones are checked element by element. The sort is not stable, so the
 * tests do not depend on the order in which equal keys end up.
 */
#include "trova/common/sort_arrays.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "trova/common/strconv.h"
#include "trova/common/value_convert.h"

namespace trova {
namespace {

std::vector<Value> Texts(std::initializer_list<const wchar_t*> list) {
  std::vector<Value> out;
  for (auto* s : list) out.push_back(Value::Str(s));
  return out;
}

std::vector<std::wstring> Show(const std::vector<Value>& v) {
  std::vector<std::wstring> out;
  for (const auto& x : v) out.push_back(ToText(x));
  return out;
}

TEST(SortArrays, ModesOrderTexts) {
  struct Row {
    int mode;
    std::vector<std::wstring> sorted;
  };
  // Code units put "F" (0x46) before "f" (0x66) and "1" before "9", so value mode gives File10,
  // file10, file9. Natural mode reads the digits as numbers and puts 9 before 10.
  const Row rows[] = {
      {kSortByValue, {L"File10", L"file10", L"file9", L"file9"}},
      {kSortNatural, {L"file9", L"file9", L"File10", L"file10"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mode);
    auto key = Texts({L"file10", L"file9", L"File10", L"file9"});
    SortArrays1(4, r.mode, key);
    auto shown = Show(key);
    if (r.mode == kSortNatural) {
      // Natural order ignores case: File10 and file10 may come in either order.
      EXPECT_EQ(shown[0], L"file9");
      EXPECT_EQ(shown[1], L"file9");
      EXPECT_EQ(AsciiUpperCase(shown[2]), L"FILE10");
    } else {
      EXPECT_EQ(shown, r.sorted);
    }
  }
  auto locale = Texts({L"b", L"B", L"a", L"A"});
  SortArrays1(4, kSortByLocale, locale);
  const auto shown = Show(locale);
  // Which case comes first is left open; only the letters must be grouped.
  EXPECT_EQ(AsciiUpperCase(shown[0]), L"A");
  EXPECT_EQ(AsciiUpperCase(shown[1]), L"A");
  EXPECT_NE(shown[0], shown[1]) << "case-sensitive: the two spellings never compare equal";
  EXPECT_EQ(AsciiUpperCase(shown[3]), L"B");
}

TEST(SortArrays, ParallelArraysFollowTheirKeys) {
  std::vector<Value> key = {Value(3.0), Value::Int32(1), Value(2.5), Value(-4.0), Value::Int32(10)};
  std::vector<Value> a = Texts({L"three", L"one", L"two.5", L"minus4", L"ten"});
  std::vector<Value> b = {Value(30.0), Value(10.0), Value(25.0), Value(-40.0), Value(100.0)};
  // The sixth entry lies past the count of 5, so no swap may reach it.
  std::vector<Value> spare = Texts({L"x", L"y", L"z", L"w", L"v", L"beyond"});
  SortArrays4(5, kSortByValue, key, a, b, spare);
  EXPECT_EQ(Show(key), (std::vector<std::wstring>{L"-4", L"1", L"2.5", L"3", L"10"}));
  EXPECT_EQ(Show(a), (std::vector<std::wstring>{L"minus4", L"one", L"two.5", L"three", L"ten"}));
  // b was filled with ten times its key, so the relation breaks if a swap misses one of the
  // arrays.
  for (size_t i = 0; i < 5; ++i) {
    double k = 0, p = 0;
    ASSERT_TRUE(TryToDouble(key[i], k));
    ASSERT_TRUE(TryToDouble(b[i], p));
    EXPECT_EQ(p, k * 10);
  }
  EXPECT_EQ(ToText(spare[5]), L"beyond") << "entries past the count stay";

  std::vector<Value> partial = {Value(2.0), Value(1.0), Value(0.0)};
  SortArrays1(2, kSortByValue, partial);
  EXPECT_EQ(Show(partial), (std::vector<std::wstring>{L"1", L"2", L"0"}));
  std::vector<Value> one = {Value::Str(L"only")};
  SortArrays1(1, kSortByValue, one);
  EXPECT_EQ(ToText(one[0]), L"only");
}

TEST(SortArrays, ManyValuesAndErrors) {
  std::vector<Value> key, par;
  for (int i = 0; i < 2000; ++i) {
    // 7919 and 2000 share no factor, so v takes each value from 0 to 1999 once, in scattered
    // order: i = 1 gives 1919, i = 2 gives 1838. Once sorted, position i must hold i.
    const int v = (i * 7919) % 2000;
    key.push_back(Value::Int32(v));
    par.push_back(Value::Int32(v * 2));
  }
  SortArrays2(2000, kSortByValue, key, par);
  for (int i = 0; i < 2000; ++i) {
    EXPECT_EQ(key[size_t(i)].rawInt(), i);
    EXPECT_EQ(par[size_t(i)].rawInt(), 2 * i);
  }
  std::vector<Value> shortArr(3);
  EXPECT_THROW(SortArrays2(4, kSortByValue, key, shortArr), std::out_of_range);
  EXPECT_THROW(SortArrays1(0, kSortByValue, key), std::out_of_range);
  std::vector<Value> mixed = {Value::Str(L"abc"), Value(1.0)};
  EXPECT_THROW(SortArrays1(2, kSortByValue, mixed), ConversionError);
  // Text that reads as a number is compared with 9.0 as a number; as plain text "10" would come
  // before "9". The default value sorts first and shows as empty text.
  std::vector<Value> numericText = {Value::Str(L"10"), Value(9.0), Value()};
  SortArrays1(3, kSortByValue, numericText);
  EXPECT_EQ(Show(numericText), (std::vector<std::wstring>{L"", L"9", L"10"}));
}

// Orders that split badly around the middle element end in the heap sort: the result is
// the same order, with the parallel array still beside its keys.
TEST(SortArrays, BadlySplittingOrdersStaySorted) {
  // The lambdas capture nothing so that they convert to function pointers, and they can read
  // kCount only because it is a compile-time constant.
  constexpr int kCount = 20000;
  // In the organ pipe the middle element, index 9999, holds 9999 and just one value is larger, so
  // the first split leaves nearly everything on one side. The depth limit for 20000 elements is
  // 28.
  const struct {
    const char* name;
    int (*value)(int);
  } orders[] = {
      {"organ pipe", [](int i) { return std::min(i, kCount - i); }},
      {"sorted", [](int i) { return i; }},
      {"reversed", [](int i) { return kCount - i; }},
      {"all equal", [](int) { return 5; }},
      {"sawtooth", [](int i) { return i % 100; }},
  };
  for (const auto& order : orders) {
    SCOPED_TRACE(order.name);
    std::vector<Value> key, par;
    for (int i = 0; i < kCount; ++i) {
      key.push_back(Value::Int32(order.value(i)));
      // Equal keys get equal partners, so the check below holds whichever of them comes first.
      par.push_back(Value::Int32(order.value(i) * 3));
    }
    SortArrays2(kCount, kSortByValue, key, par);
    for (size_t i = 0; i < key.size(); ++i) {
      if (i > 0) {
        // ASSERT stops at the first wrong element instead of reporting thousands.
        ASSERT_LE(key[i - 1].rawInt(), key[i].rawInt()) << i;
      }
      ASSERT_EQ(par[i].rawInt(), key[i].rawInt() * 3) << i;
    }
  }
}

// The locale order compares sort keys made once per text; for every pair of these texts
// (case, digits, kana of both kinds and widths, punctuation, blanks, the empty text) it
// must agree with the platform's plain locale comparison.
TEST(SortArrays, LocaleOrderAgreesWithTheLocaleComparison) {
  const std::vector<std::wstring> texts = {
      L"a", L"A", L"b", L"B", L"ab", L"aB", L"Ab", L"a10", L"a2", L"1", L"10", L"9", L"\u3042", L"\u30a2",
      L"\u304b", L"\uff71", L"\u30ab\u30ca", L"-a", L"a-b", L"co-op", L"coop", L"'a", L" a", L"a b", L"",
      L"\u00e9", L"e", L"E", L"z", L"_x", L"!", L"\u6f22\u5b57"};
  for (const std::wstring& x : texts) {
    // Both orders of each pair are tried, so the sort has to swap in one and leave the other
    // alone.
    for (const std::wstring& y : texts) {
      std::vector<Value> pair = {Value::Str(x), Value::Str(y)};
      SortArrays1(2, kSortByLocale, pair);
      const std::wstring first(pair[0].wide()), second(pair[1].wide());
      // CompareStringW gives 1, 2 or 3 for less, equal or greater, so a result up to CSTR_EQUAL
      // means the first text is not the greater one.
      EXPECT_LE(CompareStringW(LOCALE_USER_DEFAULT, 0, first.data(), int(first.size()), second.data(),
                               int(second.size())),
                CSTR_EQUAL)
          << WideToUtf8(first) << " before " << WideToUtf8(second);
    }
  }
}

}  // namespace
}  // namespace trova

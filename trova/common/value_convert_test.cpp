/*
 * Checks the conversions against Windows itself: a value goes through the library and through the
 * matching OLE Automation call with the invariant locale, and both results must agree. Tables with
 * written-out expectations cover the rules for texts, failures and ordering. The random tests use
 * fixed seeds, so a failure comes back on the next run. The tests share two small helpers that
 * copy the platform's string and free it, and no state.
 */
#include "trova/common/value_convert.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace trova {
namespace {

std::wstring PlatformR8(double d) {
  BSTR b = nullptr;
  // A non-fatal check, because gtest's ASSERT macros return without a value and so cannot stand in
  // a function that returns a string.
  EXPECT_EQ(VarBstrFromR8(d, LOCALE_INVARIANT, 0, &b), S_OK);
  std::wstring s(b, SysStringLen(b));
  SysFreeString(b);
  return s;
}

// Calls the platform's own float conversion; widening to PlatformR8 would ask for 15 digits and
// show the float's binary tail.
std::wstring PlatformR4(float f) {
  BSTR b = nullptr;
  EXPECT_EQ(VarBstrFromR4(f, LOCALE_INVARIANT, 0, &b), S_OK);
  std::wstring s(b, SysStringLen(b));
  SysFreeString(b);
  return s;
}

TEST(ValueConvert, FormatDoubleMatchesThePlatform) {
  struct Row {
    double d;
    const wchar_t* text;
  };
  // The rows sit on both sides of each change of form: 0.0001 against 0.00001, 1e14 against 1e15.
  // The smallest and largest doubles exercise three-digit exponents.
  const Row rows[] = {
      {1e15, L"1E+15"},
      {1e14, L"100000000000000"},
      {123456789012345.0, L"123456789012345"},
      {1.0 / 3, L"0.333333333333333"},
      {-2.5, L"-2.5"},
      {1e-10, L"1E-10"},
      {0.00001, L"1E-05"},
      {0.0001, L"0.0001"},
      {0.1 + 0.2, L"0.3"},
      {-0.0, L"0"},
      {0.0, L"0"},
      {100, L"100"},
      {1e300, L"1E+300"},
      {2.5e-5, L"2.5E-05"},
      {1234567890123456.0, L"1.23456789012346E+15"},
      // Exact halves round away from zero, as the platform does.
      {1234567890123465.0, L"1.23456789012347E+15"},
      {999999999999999.9, L"1E+15"},
      {5e-324, L"4.94065645841247E-324"},
      {1.7976931348623157e308, L"1.79769313486232E+308"},
      {-123.456, L"-123.456"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(FormatDouble(r.d), r.text);
    // Checking the platform as well as the table shows whether a failing row comes from the
    // library or from the expected text.
    EXPECT_EQ(FormatDouble(r.d), PlatformR8(r.d));
  }
}

TEST(ValueConvert, FormatDoubleMatchesThePlatformOnRandomValues) {
  std::mt19937_64 rng(20261217);
  std::uniform_real_distribution<double> mant(1.0, 10.0);
  std::uniform_int_distribution<int> exp10(-30, 30);
  std::uniform_int_distribution<uint64_t> bits;
  int mismatches = 0;
  for (int i = 0; i < 3000; ++i) {
    double d;
    // Three sources in turn: magnitudes from 1e-30 to about 1e31, thousandths below 1e13 that
    // print in plain notation, and raw bit patterns that reach the whole exponent range.
    switch (i % 3) {
      case 0: d = mant(rng) * std::pow(10.0, exp10(rng)); break;
      case 1: d = double(int64_t(bits(rng) % 10000000000000000ull)) / 1000.0; break;
      default: {
        const uint64_t b = bits(rng);
        std::memcpy(&d, &b, sizeof d);
        // Infinities and NaN have their own fixed texts in FormatDouble and are not part of this
        // comparison, so an ordinary number takes their place.
        if (!std::isfinite(d)) d = 1.5;
        break;
      }
    }
    // The sign alternates by 2 and the source by 3, so all three sources get both signs.
    if (i % 2) d = -d;
    // The counter rises on each mismatch, but only the first nine are printed, which keeps a broad
    // failure readable.
    if (FormatDouble(d) != PlatformR8(d) && ++mismatches < 10)
      ADD_FAILURE() << "value " << d << ": " << testing::PrintToString(FormatDouble(d)) << " vs "
                    << testing::PrintToString(PlatformR8(d));
  }
  EXPECT_EQ(mismatches, 0);
}

// Whole numbers take a short way; at the edge of 15 (Single: 7) digits the platform's
// exponent form must still win.
TEST(ValueConvert, FormatOfWholeNumbersMatchesThePlatform) {
  // 999999999999999 is the largest whole number on the short way; 1e15 and above must leave it for
  // the exponent form.
  std::vector<double> wholes = {1, -1, 7, 10, 99, 12345, -2147483648.0, 4294967296.0,
                                999999999999999.0, -999999999999999.0, 1e15, -1e15,
                                1000000000000001.0, 9007199254740993.0, 1e16, 123456789012346e5};
  std::mt19937_64 rng(1217);
  std::uniform_int_distribution<int64_t> below(-999999999999999ll, 999999999999999ll);
  // The growing shift spreads the sizes from 15 digits down to one. The values stay below 2^53, so
  // their conversion to double is exact.
  for (int i = 0; i < 500; ++i) wholes.push_back(double(below(rng) >> (i % 48)));
  for (double d : wholes) EXPECT_EQ(FormatDouble(d), PlatformR8(d)) << d;
  // With seven digits the edge lies between 9999999 and 1e7.
  const float singles[] = {9999999.0f, -9999999.0f, 1e7f, 16777216.0f, 42.0f, -3.0f};
  for (float f : singles) EXPECT_EQ(FormatSingle(f), PlatformR4(f)) << f;
}

TEST(ValueConvert, FormatSingleAndCurrencyMatchThePlatform) {
  // 1234566.5f is exact in a float and a true half at seven digits: away from zero gives 1234567,
  // half to even would give 1234566.
  const float singles[] = {0.1f, 1.0f / 3, 1e7f, 1e6f, 123456.7f, 3.4e38f, 1e-5f, -2.5f, 1234566.5f};
  for (float f : singles) EXPECT_EQ(FormatSingle(f), PlatformR4(f)) << f;
  // The two extremes test the unsigned magnitude, and 1 and -1 test a whole part of 0 with a sign.
  const int64_t scaled[] = {15000, -12345678, 10000, 0, 1, -1, 9223372036854775807ll, -9223372036854775807ll - 1};
  for (int64_t s : scaled) {
    CY cy;
    cy.int64 = s;
    BSTR b = nullptr;
    // Fatal on failure, because the lines below read b.
    ASSERT_EQ(VarBstrFromCy(cy, LOCALE_INVARIANT, 0, &b), S_OK);
    EXPECT_EQ(FormatCurrency(s), std::wstring(b, SysStringLen(b))) << s;
    SysFreeString(b);
  }
}

TEST(ValueConvert, TextOfEveryKind) {
  struct Row {
    Value v;
    bool ok;
    const wchar_t* tryText;
    const wchar_t* display;
  };
  // Integral takes the raw payload: -1 as UInt64 is 2^64 - 1, and 25000 as Currency is 2.5. In the
  // Date row the half day is noon.
  const Row rows[] = {
      {Value(), true, L"", L""},
      {Value::MakeNull(), false, L"", L"NULL"},
      {Value::ErrorCode(5), false, L"", L"ERROR"},
      {Value::Object(nullptr), false, L"", L"NOTHING"},
      {Value::Bool(true), true, L"True", L"True"},
      {Value::Bool(false), true, L"False", L"False"},
      {Value::Int32(-42), true, L"-42", L"-42"},
      {Value::Integral(VType::UInt64, -1), true, L"18446744073709551615", L"18446744073709551615"},
      {Value::Int64(-9223372036854775807ll - 1), true, L"-9223372036854775808", L"-9223372036854775808"},
      {Value(0.5), true, L"0.5", L"0.5"},
      {Value::Real(VType::Single, double(0.1f)), true, L"0.1", L"0.1"},
      {Value::Integral(VType::Currency, 25000), true, L"2.5", L"2.5"},
      {Value::Real(VType::Date, 45296.5), true, L"01/05/2024 12:00:00", L"01/05/2024 12:00:00"},
      {Value::Str(L"abc"), true, L"abc", L"abc"},
      {Value::AnsiBytes("abc"), true, L"abc", L"abc"},
      {Value::NewArray(VType::Variant, {{0, 1}}), false, L"", L""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.display);
    std::wstring s;
    EXPECT_EQ(TryToText(r.v, s), r.ok);
    // After a failure the text is not checked; the row's tryText is just a filler there.
    if (r.ok) {
      EXPECT_EQ(s, r.tryText);
    }
    EXPECT_EQ(ToText(r.v), r.display);
  }
}

TEST(ValueConvert, NumbersFromValues) {
  struct Row {
    Value v;
    bool ok;
    double d;
  };
  const Row rows[] = {
      {Value(), true, 0},
      {Value::Bool(true), true, 1},
      {Value::Integral(VType::Currency, 15000), true, 1.5},
      {Value::Str(L" 12 "), true, 12},
      {Value::Str(L"  -1.5E+3"), true, -1500},
      {Value::Str(L"1e5"), true, 100000},
      {Value::Str(L".5"), true, 0.5},
      {Value::Str(L"5."), true, 5},
      {Value::Str(L"\t7"), true, 7},
      {Value::Str(L"12abc"), false, 0},
      {Value::Str(L""), false, 0},
      {Value::Str(L"1e"), false, 0},
      {Value::Str(L"1e999"), false, 0},
      {Value::Str(L"1e-999"), true, 0},
      {Value::AnsiBytes("2.25"), true, 2.25},
      {Value::MakeNull(), false, 0},
      {Value::ErrorCode(1), false, 0},
      {Value::Object(nullptr), false, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(ToText(r.v));
    // Starts at a value no row expects, so a conversion that returns true without writing is
    // caught even where the answer is 0.
    double d = -1;
    EXPECT_EQ(TryToDouble(r.v, d), r.ok);
    if (r.ok) {
      EXPECT_EQ(d, r.d);
    }
  }
}

TEST(ValueConvert, IntegersRoundHalfToEvenAsThePlatform) {
  // Halves on both sides of zero with odd and even neighbours, one value just short of a half, and
  // 1e15 + 0.5, which a double still holds exactly.
  const double values[] = {2.5, 3.5, -2.5, 0.5, 1.5, -0.5, 2.4999, 1e15 + 0.5, -7.5};
  for (double d : values) {
    LONG64 expected = 0;
    ASSERT_EQ(VarI8FromR8(d, &expected), S_OK);
    int64_t got = 0;
    EXPECT_TRUE(TryToInt64(Value(d), got));
    EXPECT_EQ(got, expected) << d;
  }
  int64_t i = 0;
  // Currency has its own integer rounding, so it needs its own halves: 2.5 goes to 2 and -3.5 to
  // -4.
  EXPECT_TRUE(TryToInt64(Value::Integral(VType::Currency, 25000), i));
  EXPECT_EQ(i, 2);
  EXPECT_TRUE(TryToInt64(Value::Integral(VType::Currency, -35000), i));
  EXPECT_EQ(i, -4);
  // 1e19 and the UInt64 with all bits set both lie above 2^63 - 1, and reach that failure by
  // different branches.
  EXPECT_FALSE(TryToInt64(Value(1e19), i));
  EXPECT_FALSE(TryToInt64(Value::Integral(VType::UInt64, -1), i));
  EXPECT_TRUE(TryToInt64(Value::Str(L"2.5"), i));
  EXPECT_EQ(i, 2);
}

TEST(ValueConvert, Comparisons) {
  struct Row {
    Value a, b;
    int order;
  };
  // 9007199254740993 and its neighbour become equal as doubles, so that row proves the integer
  // path. "B" before "a" shows plain code unit order, and "10" above 9 shows a numeric comparison,
  // as text would put "1" before "9".
  const Row rows[] = {
      {Value::Int32(1), Value(1.5), -1},
      {Value::Int64(9007199254740993ll), Value::Int64(9007199254740992ll), 1},
      {Value(), Value::Int32(0), 0},
      {Value::Bool(true), Value(1.0), 0},
      {Value::Str(L"B"), Value::Str(L"a"), -1},
      {Value::Str(L"10"), Value(9.0), 1},
      {Value(), Value::Str(L""), 0},
      {Value::MakeNull(), Value::Int32(-5), -1},
      {Value::Integral(VType::Currency, 10000), Value::Int32(1), 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(ToText(r.a) + L" vs " + ToText(r.b));
    EXPECT_EQ(CompareValues(r.a, r.b), r.order);
    // Swapping the sides must flip the sign, which also covers the branches where the text or Null
    // stands on the right.
    EXPECT_EQ(CompareValues(r.b, r.a), -r.order);
  }
  EXPECT_THROW(CompareValues(Value::Str(L"abc"), Value(1.0)), ConversionError);
  EXPECT_THROW(CompareValues(Value::Object(nullptr), Value(1.0)), ConversionError);
  int order = 0;
  // Even a text that reads as a number is refused here; turning texts into numbers is left to
  // CompareValues.
  EXPECT_FALSE(TryCompareNumbers(Value::Str(L"1"), Value(1.0), order));
  EXPECT_FALSE(TryCompareNumbers(Value(std::nan("")), Value(1.0), order));
}

}  // namespace
}  // namespace trova

// The SNSR_ kinds against the script constants of the same names, and reported fields
// turned into the kinds' values.
#include "trova/builtins/sensor_kinds.h"

#include <gtest/gtest.h>

#include <initguid.h>
#include <sensors.h>

#include <map>
#include <string>

#include "trova/interp/base/test_support.h"
#include "trova/interp/eval/predefined_constants.h"

namespace trova {
namespace {

using trova::testing::ToUtf8;

// Every SNSR_ constant names a kind whose category is the one its name says, and no other
// number names a kind.
TEST(SensorKinds, EveryConstantReadsItsCategory) {
  const std::map<std::wstring, const GUID*> categories = {
      {L"BIOMETRIC", &SENSOR_CATEGORY_BIOMETRIC},     {L"ELECTRICAL", &SENSOR_CATEGORY_ELECTRICAL},
      {L"ENVIRONMENTAL", &SENSOR_CATEGORY_ENVIRONMENTAL}, {L"LIGHT", &SENSOR_CATEGORY_LIGHT},
      {L"MECHANICAL", &SENSOR_CATEGORY_MECHANICAL},   {L"MOTION", &SENSOR_CATEGORY_MOTION},
      {L"SCANNER", &SENSOR_CATEGORY_SCANNER},         {L"ORIENTATION", &SENSOR_CATEGORY_ORIENTATION},
      {L"LOCATION", &SENSOR_CATEGORY_LOCATION}};
  size_t count = 0;
  const TConstantEntry* entries = PredefinedConstantEntries(count);
  // Keyed by value, so two constants sharing a number would collapse into one entry and show up in
  // the size check below.
  std::map<int64_t, std::wstring> named;
  for (size_t i = 0; i < count; ++i) {
    const std::wstring name = entries[i].name;
    if (name.rfind(L"SNSR_", 0) != 0) continue;
    named[entries[i].value] = name;
    // The family is the part between the first and second underscore: in SNSR_LIGHT_X the next
    // underscore is at 10, and 10 - 5 = 5 characters from position 5 give LIGHT.
    const std::wstring family = name.substr(5, name.find(L'_', 5) - 5);
    const TSensorKind* kind = FindSensorKind(int32_t(entries[i].value));
    // Asserts rather than expects, because the lines below dereference the row and look the family
    // up with at(), which throws on an unknown key.
    ASSERT_NE(kind, nullptr) << ToUtf8(name);
    ASSERT_EQ(categories.count(family), 1u) << ToUtf8(name);
    EXPECT_TRUE(IsEqualGUID(*kind->Category, *categories.at(family))) << ToUtf8(name);
    EXPECT_EQ(IsLocationKind(*kind), family == L"LOCATION") << ToUtf8(name);
  }
  // The kinds table has 47 rows, so a row added there needs its constant and a new count here.
  EXPECT_EQ(named.size(), 47u);
  // Checks both directions: numbers in the gaps, zero and negatives must find nothing, and a row
  // without a constant fails as well as a constant without a row.
  for (int32_t n = -5; n <= 1000; ++n)
    EXPECT_EQ(FindSensorKind(n) != nullptr, named.count(n) == 1) << n;
}

// Makes a zeroed variant with only its type set; the caller fills the matching member. None of
// these variants is passed to PropVariantClear, which would try to free the text case's local
// array.
PROPVARIANT Field(VARTYPE vt) {
  PROPVARIANT v;
  PropVariantInit(&v);
  v.vt = vt;
  return v;
}

// One row of the conversion table. Only the expectation that fits type is compared, so the other
// columns hold 0 or nullptr; with gives false, none of them is read.
struct TFieldCase {
  const char* what;
  TSensorResult result;
  PROPVARIANT field;
  bool present;       // false: no field reported at all
  bool gives;         // a value comes
  VType type;
  double number;      // Double and Boolean results
  uint64_t unsigned64;
  const wchar_t* text;
};

TEST(SensorKinds, FieldsBecomeTheKindsValues) {
  using R = TSensorResult;
  PROPVARIANT r8 = Field(VT_R8), r4 = Field(VT_R4), i4 = Field(VT_I4), ui8 = Field(VT_UI8), i8 = Field(VT_I8),
              yes = Field(VT_BOOL), no = Field(VT_BOOL), text = Field(VT_LPWSTR), empty = Field(VT_EMPTY);
  // 412.5 and 2.5 are exact in binary, as float and as double, so the results can be compared for
  // equality without a tolerance.
  r8.dblVal = 412.5;
  r4.fltVal = 2.5f;
  i4.lVal = -7;
  // The largest unsigned value has the same bits as the -1 given to i8 below; only the variant
  // type separates the accepted tag from the refused one.
  ui8.uhVal.QuadPart = 0xFFFFFFFFFFFFFFFFull;
  i8.hVal.QuadPart = -1;
  yes.boolVal = VARIANT_TRUE;
  no.boolVal = VARIANT_FALSE;
  // A writable array, because pwszVal is a pointer to non-const characters. It must outlive the
  // cases, which copy the pointer and not the text.
  wchar_t street[] = L"221B Baker Street";
  text.pwszVal = street;
  const TFieldCase cases[] = {
      {"double", R::Double, r8, true, true, VType::Double, 412.5, 0, nullptr},
      {"single widened", R::Double, r4, true, true, VType::Double, 2.5, 0, nullptr},
      {"whole number as double", R::Double, i4, true, true, VType::Double, -7, 0, nullptr},
      {"text is no double", R::Double, text, true, false, VType::Empty, 0, 0, nullptr},
      {"missing double", R::Double, empty, false, false, VType::Empty, 0, 0, nullptr},
      {"presence", R::Presence, yes, true, true, VType::Boolean, 1, 0, nullptr},
      {"absence", R::Presence, no, true, true, VType::Boolean, 0, 0, nullptr},
      {"presence not reported", R::Presence, empty, false, true, VType::Boolean, 0, 0, nullptr},
      {"presence of another type", R::Presence, i4, true, true, VType::Boolean, 0, 0, nullptr},
      {"tag beyond signed range", R::Unsigned64, ui8, true, true, VType::UInt64, 0, 0xFFFFFFFFFFFFFFFFull, nullptr},
      {"negative tag", R::Unsigned64, i8, true, false, VType::Empty, 0, 0, nullptr},
      {"text", R::Text, text, true, true, VType::UStr, 0, 0, L"221B Baker Street"},
      {"number is no text", R::Text, r8, true, false, VType::Empty, 0, 0, nullptr},
  };
  for (const TFieldCase& c : cases) {
    // Starts from a known text, so a refused conversion that still wrote to out would be noticed.
    Value out = Value::Str(L"untouched");
    // A case that is not present passes nullptr, as ReadFirstSensor does when the sensor reports
    // nothing; its field column is then ignored.
    const bool gave = SensorFieldValue(c.result, c.present ? &c.field : nullptr, out);
    EXPECT_EQ(gave, c.gives) << c.what;
    if (!c.gives) {
      EXPECT_EQ(out.wide(), L"untouched") << c.what;
      continue;
    }
    EXPECT_EQ(out.type(), c.type) << c.what;
    if (c.type == VType::Double) {
      EXPECT_EQ(out.rawDouble(), c.number) << c.what;
    } else if (c.type == VType::Boolean) {
      // TRUE must be stored as 1, although the variant's VARIANT_TRUE is -1.
      EXPECT_EQ(out.rawInt(), int64_t(c.number)) << c.what;
    } else if (c.type == VType::UInt64) {
      // The raw value is signed, so it is cast back before comparing: -1 becomes
      // 0xFFFFFFFFFFFFFFFF again.
      EXPECT_EQ(uint64_t(out.rawInt()), c.unsigned64) << c.what;
    } else {
      EXPECT_EQ(out.wide(), c.text) << c.what;
    }
  }
}

}  // namespace
}  // namespace trova

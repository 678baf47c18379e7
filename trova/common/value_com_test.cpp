/*
 * Checks the conversions by round trips: a value goes into a VARIANT, which is inspected directly
 * or through OLE calls, then comes back and is compared with the start. Hand-made VARIANTs cover
 * what ValueToVariant does not produce: decimals, references and a type without a value kind.
 * Arrays of numbers hold values derived from position, so a misplaced element shows.
 */
#include "trova/common/value_com.h"

#include <gtest/gtest.h>

#include "trova/common/value_convert.h"

namespace trova {
namespace {

// Clears the VARIANT at the end of the scope, also when a failed ASSERT leaves the test early.
struct VariantOwner {
  VARIANT v;
  VariantOwner() { VariantInit(&v); }
  ~VariantOwner() { VariantClear(&v); }
};

TEST(ValueCom, ScalarsRoundTrip) {
  struct Row {
    Value v;
    VARTYPE vt;
  };
  // Byte 200, Word 60000 and LongWord 4000000000 lie above the signed range of their widths, so a
  // signed read would turn them negative, 200 into -56. The text row is an OleStr because a UStr
  // would not come back with its own kind.
  const Row rows[] = {
      {Value(), VT_EMPTY},
      {Value::MakeNull(), VT_NULL},
      {Value::Integral(VType::SmallInt, -3), VT_I2},
      {Value::Int32(123456), VT_I4},
      {Value::Real(VType::Single, 1.5), VT_R4},
      {Value(2.25), VT_R8},
      {Value::Integral(VType::Currency, 12345), VT_CY},
      {Value::Real(VType::Date, 45296.25), VT_DATE},
      {Value::OleText(L"ole"), VT_BSTR},
      {Value::ErrorCode(int32_t(DISP_E_PARAMNOTFOUND)), VT_ERROR},
      {Value::Integral(VType::ShortInt, -7), VT_I1},
      {Value::Integral(VType::Byte, 200), VT_UI1},
      {Value::Integral(VType::Word, 60000), VT_UI2},
      {Value::Integral(VType::LongWord, 4000000000ll), VT_UI4},
      {Value::Int64(-(1ll << 50)), VT_I8},
      {Value::Integral(VType::UInt64, -2), VT_UI8},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.vt);
    VariantOwner var;
    ASSERT_EQ(ValueToVariant(r.v, &var.v), S_OK);
    EXPECT_EQ(var.v.vt, r.vt);
    const Value back = ValueFromVariant(var.v);
    EXPECT_EQ(back.type(), r.v.type());
    EXPECT_EQ(ToText(back), ToText(r.v));
  }
}

TEST(ValueCom, TextsBooleansAndSpecialKinds) {
  VariantOwner s;
  ASSERT_EQ(ValueToVariant(Value::Str(L"unicode"), &s.v), S_OK);
  EXPECT_EQ(s.v.vt, VT_BSTR);
  EXPECT_STREQ(s.v.bstrVal, L"unicode");
  EXPECT_EQ(ValueFromVariant(s.v).type(), VType::OleStr) << "a BSTR comes back as an OLE text";

  VariantOwner a;
  ASSERT_EQ(ValueToVariant(Value::AnsiBytes("ansi"), &a.v), S_OK);
  EXPECT_STREQ(a.v.bstrVal, L"ansi");

  VariantOwner t;
  ASSERT_EQ(ValueToVariant(Value::Bool(true), &t.v), S_OK);
  // Script TRUE is 1 and VARIANT_TRUE is -1, so both directions have to translate.
  EXPECT_EQ(t.v.boolVal, VARIANT_TRUE);
  const Value tb = ValueFromVariant(t.v);
  EXPECT_EQ(tb.type(), VType::Boolean);
  EXPECT_EQ(tb.rawInt(), 1);

  VARIANT dec;
  VariantInit(&dec);
  dec.vt = VT_R8;
  dec.dblVal = 12.5;
  // Lets OLE build the DECIMAL in place. 12.5 is exact in decimal and in binary, so the comparison
  // below can be exact.
  ASSERT_EQ(VariantChangeType(&dec, &dec, 0, VT_DECIMAL), S_OK);
  const Value dv = ValueFromVariant(dec);
  EXPECT_EQ(dv.type(), VType::Double);
  EXPECT_EQ(dv.rawDouble(), 12.5);

  LONG target = 77;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &target;
  EXPECT_EQ(ValueFromVariant(ref).rawInt(), 77);

  VARIANT inner;
  VariantInit(&inner);
  inner.vt = VT_R8;
  inner.dblVal = 3.0;
  VARIANT refVar;
  VariantInit(&refVar);
  // Takes two steps: the reference leads to inner, whose own vt then picks the decoding.
  refVar.vt = VT_VARIANT | VT_BYREF;
  refVar.pvarVal = &inner;
  EXPECT_EQ(ValueFromVariant(refVar).rawDouble(), 3.0);

  VARIANT bad;
  VariantInit(&bad);
  bad.vt = VT_RECORD;
  EXPECT_EQ(ValueFromVariant(bad).type(), VType::Error);
}

// The element at (i, j) of a two-dimensional array must be the SAFEARRAY's (i, j).
TEST(ValueCom, SafeArraysAreTransposedAndKeepTheirBounds) {
  // Lower bounds are 1 and -1, counts 2 and 3. An item holds 10 * i + j, so its value names its
  // place: i = 1, j = 2 is 12 at items[5].
  Value arr = Value::NewArray(VType::Variant, {{1, 2}, {-1, 3}});
  auto& items = arr.mutableArray().items;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) items[size_t(i * 3 + j)] = Value::Int32(10 * i + j);
  VariantOwner var;
  ASSERT_EQ(ValueToVariant(arr, &var.v), S_OK);
  ASSERT_EQ(var.v.vt, VT_ARRAY | VT_VARIANT);
  SAFEARRAY* psa = var.v.parray;
  ASSERT_EQ(SafeArrayGetDim(psa), 2u);
  LONG lo = 0;
  SafeArrayGetLBound(psa, 1, &lo);
  EXPECT_EQ(lo, 1);
  SafeArrayGetLBound(psa, 2, &lo);
  EXPECT_EQ(lo, -1);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) {
      LONG idx[2] = {1 + i, -1 + j};
      VARIANT e;
      VariantInit(&e);
      ASSERT_EQ(SafeArrayGetElement(psa, idx, &e), S_OK);
      EXPECT_EQ(e.lVal, 10 * i + j) << i << "," << j;
      VariantClear(&e);
    }
  const Value back = ValueFromVariant(var.v);
  ASSERT_TRUE(back.isArray());
  EXPECT_EQ(back.array().dims.size(), 2u);
  EXPECT_EQ(back.array().dims[0].lower, 1);
  EXPECT_EQ(back.array().dims[1].lower, -1);
  EXPECT_EQ(back.array().dims[1].count, 3);
  // The flat order matches again only if the way back undoes the transposition.
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(back.array().items[k].rawInt(), items[k].rawInt());
}

TEST(ValueCom, TypedAndThreeDimensionalArrays) {
  Value arr = Value::NewArray(VType::Double, {{0, 2}, {0, 3}, {0, 4}});
  auto& items = arr.mutableArray().items;
  for (size_t k = 0; k < items.size(); ++k) items[k] = Value(double(k));
  VariantOwner var;
  ASSERT_EQ(ValueToVariant(arr, &var.v), S_OK);
  EXPECT_EQ(var.v.vt, VT_ARRAY | VT_R8);
  // With counts 2, 3 and 4 the row-major steps are 12, 4 and 1, so (1, 2, 3) is item 23, which
  // holds 23.
  LONG idx[3] = {1, 2, 3};
  double e = 0;
  ASSERT_EQ(SafeArrayGetElement(var.v.parray, idx, &e), S_OK);
  EXPECT_EQ(e, double(1 * 12 + 2 * 4 + 3));
  const Value back = ValueFromVariant(var.v);
  EXPECT_EQ(uint16_t(back.type()), uint16_t(VType::Array) | uint16_t(VType::Double));
  for (size_t k = 0; k < items.size(); ++k) EXPECT_EQ(back.array().items[k].rawDouble(), double(k));

  Value texts = Value::NewArray(VType::UStr, {{0, 2}});
  texts.mutableArray().items[0] = Value::Str(L"a");
  texts.mutableArray().items[1] = Value::Str(L"b");
  VariantOwner tv;
  ASSERT_EQ(ValueToVariant(texts, &tv.v), S_OK);
  EXPECT_EQ(tv.v.vt, VT_ARRAY | VT_BSTR);
  const Value tb = ValueFromVariant(tv.v);
  // Only the text is compared: the element kind returns as OleStr, not UStr.
  EXPECT_EQ(tb.array().items[1].wide(), L"b");

  // An array without elements must stay an array: its bounds come back as 0 to -1, which reads as
  // count 0.
  Value empty = Value::NewArray(VType::Variant, {{0, 0}});
  VariantOwner ev;
  ASSERT_EQ(ValueToVariant(empty, &ev.v), S_OK);
  const Value eb = ValueFromVariant(ev.v);
  ASSERT_TRUE(eb.isArray());
  EXPECT_TRUE(eb.array().items.empty());
}

}  // namespace
}  // namespace trova

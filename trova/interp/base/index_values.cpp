/*
 * Turns an evaluated index into an array position or a hash key. IndexToInt takes numbers directly
 * and sends other values through IndexToKey and IndexTextToInt, so both routes share the same
 * range check and rounding.
 */
#include "trova/interp/base/index_values.h"

#include <cmath>

#include "trova/common/value_convert.h"
#include "trova/interp/base/number_text.h"
#include "trova/interp/base/script_raise.h"
#include "trova/interp/base/text_scan.h"

namespace trova {

const wchar_t kNullMarker[] = L"\x01__NULL__";
const wchar_t kEmptyMarker[] = L"\x01__EMPTY__";
const wchar_t kNothingMarker[] = L"\x01__NOTHING__";

namespace {

[[noreturn]] void NotAnInteger(std::wstring_view text) {
  throw ScriptRaise(L"'" + std::wstring(text) + L"' is not a valid integer value");
}

int32_t CheckedInt32(double d, std::wstring_view textForError) {
  int64_t r = 0;
  if (!RoundHalfEvenToInt64(d, r) || r < INT32_MIN || r > INT32_MAX) NotAnInteger(textForError);
  return static_cast<int32_t>(r);
}

}  // namespace

int32_t IndexTextToInt(std::wstring_view text) {
  const std::wstring_view t = Trimmed(text);
  if (t.empty()) return 0;
  int64_t whole = 0;
  // Whole numbers are tried first and skip the rounding; "2.5" falls through to ParseDecimal and
  // becomes 2, "3.5" becomes 4.
  if (ParseInteger(t, whole)) {
    if (whole < INT32_MIN || whole > INT32_MAX) NotAnInteger(text);
    return static_cast<int32_t>(whole);
  }
  double d = 0;
  if (!ParseDecimal(t, d)) NotAnInteger(text);
  return CheckedInt32(d, text);
}

int32_t IndexToInt(const Value& v) {
  switch (v.type()) {
    case VType::Double: {
      const double d = v.rawDouble();
      // The range is tested before the cast, which is undefined for a double outside int32. NaN
      // fails the comparisons and goes on to the checked path.
      if (d >= INT32_MIN && d <= INT32_MAX && d == std::trunc(d)) return static_cast<int32_t>(d);
      // The text form (15 digits) decides, as for an index written out.
      return CheckedInt32(RoundTo15Digits(d), FormatDouble(d));
    }
    case VType::Integer:
    case VType::SmallInt:
    case VType::ShortInt:
    case VType::Byte:
    case VType::Word:
      return static_cast<int32_t>(v.rawInt());
    case VType::Empty:
    case VType::Null:
      return 0;
    default:
      break;
  }
  return IndexTextToInt(IndexToKey(v));
}

std::wstring IndexToKey(const Value& v) {
  // Null, Empty and the empty text share one key.
  if (v.isNull() || v.isEmpty()) return std::wstring();
  if (v.isUStr()) return v.wideString();
  std::wstring text;
  if (!TryToText(v, text)) throw ScriptRaise(L"Invalid variant type conversion");
  return text;
}

std::wstring_view IndexKeyView(const Value& v, std::wstring& scratch) {
  if (v.isUStr()) return v.wide();
  scratch = IndexToKey(v);
  return scratch;
}

// Turns a failed conversion into the marker, so that one bad index does not end the building of a
// list by an exception.
std::wstring IndexToText(const Value& v) {
  try {
    return IndexToKey(v);
  } catch (const ScriptRaise&) {
    return kNullMarker;
  }
}

}  // namespace trova

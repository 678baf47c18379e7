/*
 * Makes FORMAT's text in one of two ways, chosen by FormatHandler from the type and text of
 * argument 1. A number is written as decimals or hexadecimal and padded on the left with spaces;
 * any other text is repeated until it fills the width. Both ways pass the width to CheckResultSize
 * before they build text of that length.
 */
#include "trova/builtins/format_builtin.h"

#include <cwchar>
#include <iterator>

#include "trova/builtins/text_values.h"
#include "trova/common/numbers.h"
#include "trova/common/value_convert.h"
#include "trova/interp/core/builtin_args_record.h"

namespace trova {
namespace {

// More decimals than a Double can show are zeros: the platform's formatting stops here.
constexpr int32_t kMostDecimals = 340;

std::wstring Hexadecimal(int64_t value) {
  wchar_t buffer[20];
  // The cast shows a negative number in two's complement: -1 gives sixteen F digits, which with
  // the final zero fit the 20 places.
  std::swprintf(buffer, 20, L"%llX", static_cast<unsigned long long>(value));
  return buffer;
}

std::wstring FixedPoint(double value, int32_t digits) {
  if (digits > kMostDecimals) digits = kMostDecimals;
  // Room for a sign, 309 integer digits, the point and the decimals.
  wchar_t buffer[kMostDecimals + 320];
  const int n = std::swprintf(buffer, std::size(buffer), L"%.*f", digits, value);
  return n > 0 ? std::wstring(buffer, size_t(n)) : FormatDouble(value);
}

std::wstring FormatNumber(int32_t count, const TBuiltinArgs& args) {
  const int64_t width = args.Int(1);
  std::wstring text;
  if (count >= 3 && args.Int(2) < 0) {
    text = Hexadecimal(args.Int(0));
  } else {
    text = count >= 3 ? FixedPoint(args.Dbl(0), CheckedInt32(args.Int(2))) : FormatDouble(args.Dbl(0));
    if (count >= 2) {
      // The width may cut decimals but never whole digits. With width 4, 3.14159 becomes "3.14";
      // with width 5, 12345.25 has a whole part that fills the width, so the text is "12345".
      std::wstring whole = std::to_wstring(args.Int(0));
      if (int64_t(whole.size()) < width) {
        if (int64_t(text.size()) > width) text.resize(size_t(width));
      } else {
        text = std::move(whole);
      }
    }
  }
  if (count >= 2 && int64_t(text.size()) < width) {
    CheckResultSize(uint64_t(width));
    text.insert(0, size_t(width) - text.size(), L' ');
  }
  return text;
}

std::wstring RepeatText(std::wstring_view text, int64_t width) {
  // An empty text never reaches the width: it stays empty.
  if (width <= 0 || text.empty()) return {};
  CheckResultSize(uint64_t(width));
  std::wstring out;
  // The last copy is cut to fit: "ab" at width 5 gives "ababa".
  out.reserve(size_t(width));
  while (int64_t(out.size()) < width) out.append(text.substr(0, size_t(width) - out.size()));
  return out;
}

}  // namespace

std::wstring FormatNum(int32_t count, bool isNumber, const TBuiltinArgs& args) {
  if (isNumber) return FormatNumber(count, args);
  return RepeatText(args.View(0), args.Int(1));
}

void FormatHandler(TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  // A value held as a string is repeated even when its text reads as a number.
  const bool isNumber = !args.Var[0].isString() && IsNumericText(args.View(0), false, true);
  result = Value::Str(FormatNum(args.Count, isNumber, args));
}

}  // namespace trova

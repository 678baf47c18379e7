/*
 * Answers names that are neither variables nor hash tables by asking several sources in a fixed
 * order: predefined numbers, folder and window texts, special words, time parts, then text blocks
 * and constants. The first source that knows the name wins, so moving one changes which meaning a
 * shared name has. Time parts come from the scope's stamp, so names read under the same stamp
 * agree with each other.
 */
#include "trova/interp/eval/special_names.h"

#include <cmath>
#include <cstdio>

#include "trova/common/ole_dates.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/predefined_names.h"

namespace trova {
namespace {

// The width is a minimum: 7 with width 2 gives 07, while a longer number keeps its digits. The
// buffer has room for any int at the widths used here.
Value Padded(int number, int width) {
  wchar_t buf[16];
  swprintf(buf, 16, L"%0*d", width, number);
  return Value::Str(std::wstring_view(buf));
}

}  // namespace

bool TimeNameValue(std::wstring_view name, double oleDate, Value& value) {
  // The prefix has 7 characters and the shortest code 2, so a shorter name cannot match.
  if (name.size() < 9 || name.substr(0, 7) != L"G_TIME_") return false;
  const TDateParts p = SplitOleDate(oleDate);
  const std::wstring_view k = name.substr(7);
  // Two-letter codes give integers and codes with a digit give padded texts: for 2023, YY is the
  // number 2023 and YY2 the text 23. An unknown code leaves value untouched.
  if (k == L"YY") value = Value::Int32(p.year);
  else if (k == L"MM") value = Value::Int32(p.month);
  else if (k == L"DD") value = Value::Int32(p.day);
  else if (k == L"HH") value = Value::Int32(p.hour);
  else if (k == L"NN") value = Value::Int32(p.minute);
  else if (k == L"SS") value = Value::Int32(p.second);
  else if (k == L"ZZ") value = Value::Int32(p.millisecond);
  else if (k == L"WW") value = Value::Int32(p.weekday);
  else if (k == L"YY4") value = Padded(p.year, 4);
  else if (k == L"YY2") value = Padded(p.year % 100, 2);
  else if (k == L"MM2") value = Padded(p.month, 2);
  else if (k == L"DD2") value = Padded(p.day, 2);
  else if (k == L"HH2") value = Padded(p.hour, 2);
  else if (k == L"NN2") value = Padded(p.minute, 2);
  else if (k == L"SS2") value = Padded(p.second, 2);
  else if (k == L"ZZ2") value = Padded(p.millisecond, 3);
  else return false;
  return true;
}

bool ReadSpecialName(TUScript& s, std::wstring_view written, const std::wstring& base,
                     THensuFmt& scope, Value& value) {
  const std::wstring name(written);
  const double number = PredefinedNumber(s, name);
  // The miss marker is an ordinary number, so a constant with the value -888888 would be passed
  // over here.
  if (number != kNotPredefined) {
    // The result is a double whatever type the table holds, so VK_A reads as 65.0.
    value = Value(number);
    return true;
  }
  std::wstring text = GetFolderOrSpecialName(s, name);
  if (!text.empty()) {
    value = Value::Str(std::move(text));
    return true;
  }
  if (name == L"NULL") value = Value::MakeNull();
  else if (name == L"NOTHING") value = Value::Object(nullptr);
  else if (name == L"EMPTY") value = Value();
  else if (name == L"TRY_ERRMSG") value = Value::Str(scope.TryErrMsg);
  else if (name == L"TRY_ERRLINE") value = Value::Str(scope.TryErrLine);
  else if (name == L"COM_ERR_FLG") value = GetComErrSeen(s, scope) ? s.TrueValue : s.FalseValue;
  else if (name == L"G_IMG_X") value = Value::Int32(scope.G_IMG_X);
  else if (name == L"G_IMG_Y") value = Value::Int32(scope.G_IMG_Y);
  else if (!TimeNameValue(name, scope.TimeStamp, value)) {
    // Looked up by the name without its indexes, unlike the sources above. Text blocks come before
    // constants, so a text block wins over a constant of the same name.
    const int32_t tb = FindGlobalIndex(s, base, scope, kGlobalTextBlock);
    // The index is checked against the stored texts too; a name without a stored text falls
    // through to the constants.
    if (tb >= 0 && tb < static_cast<int32_t>(s.TextBlockTexts.size())) {
      value = Value::Str(s.TextBlockTexts[tb]);
      return true;
    }
    const int32_t ci = FindGlobalIndex(s, base, scope, kGlobalConst);
    if (ci >= 0 && ci < static_cast<int32_t>(s.ConstValues.size())) {
      value = s.ConstValues[ci];
      return true;
    }
    // Not an error yet: the caller decides what an unknown name means.
    return false;
  }
  return true;
}

}  // namespace trova

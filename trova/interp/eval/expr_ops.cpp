/*
 * Carries out the operators of the expression language on two script values, or on one for "!" and
 * unary minus. An operator first tries operand kinds it can handle directly, such as two Doubles,
 * then brings the rest to a common form, text or number, and computes on that. Comparisons are
 * reduced to an order below, at or above zero, from which the operator's truth follows. Results
 * are written only on success, and the script is read for its options, check mode and rounding
 * control but not changed.
 */
#include "trova/interp/eval/expr_ops.h"

#include <windows.h>

#include <cmath>

#include "trova/common/numbers.h"
#include "trova/common/strconv.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/index_values.h"
#include "trova/interp/base/number_text.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/evaluator.h"

namespace trova {
namespace {

// The text of a value as the operators see it (byte strings read in the ANSI code page).
bool TextOf(const Value& v, std::wstring& out) {
  if (v.isWideText()) {
    out = v.wideString();
    return true;
  }
  if (v.isAnsi()) {
    out = AnsiToWide(v.bytes());
    return true;
  }
  return TryToText(v, out);
}

// Wide text is tested in place; other values are turned into text first, and one without a text
// form counts as not numeric.
bool IsNumericValue(const Value& v) {
  if (v.isWideText()) return IsNumericText(v.wide(), false, false);
  std::wstring text;
  return TextOf(v, text) && IsNumericText(text, false, false);
}

// Call it only after IsNumericValue has accepted the value: the outcome of TextOf is not looked at
// here.
double NumberOfText(const Value& v) {
  std::wstring text;
  TextOf(v, text);
  return TextToNumber(Trimmed(text));
}

// The common exit of the arithmetic: an infinity or a NaN fails the operation and leaves out as it
// was, so 1E+308 * 10 is an error and not a value.
bool Finite(double d, Value& out) {
  if (!std::isfinite(d)) return false;
  out = Value(d);
  return true;
}

bool Concatenate(const Value& a, const Value& b, Value& out) {
  std::wstring ta;
  std::wstring tb;
  if (!TextOf(a, ta) || !TextOf(b, tb)) return false;
  ta += tb;
  out = Value::Str(std::move(ta));
  return true;
}

// Empty, Null, Error and numeric byte strings made ready for "+".
Value NormalizeForAdd(const Value& x, const Value& other) {
  // Empty takes the neutral value of the other side. A string is tested first, so EMPTY + "5"
  // stays the text "5", while EMPTY + 5 is the number 5.
  if (x.isEmpty()) {
    if (other.isString()) return Value::Str(std::wstring_view());
    return IsNumericValue(other) ? Value(0.0) : Value::Str(std::wstring_view());
  }
  // Null becomes an empty text and not 0, so NULL + 5 is the text "5".
  if (x.isNull()) return Value::Str(std::wstring_view());
  if (x.type() == VType::Error) return Value::Str(std::wstring_view(L"ERROR"));
  // Beside a wide text the bytes stay text and are joined; beside a number, bytes "1" plus 2 give
  // 3.
  if (x.isAnsi() && !other.isWideText() && IsNumericValue(x)) return Value(NumberOfText(x));
  return x;
}

// Rounds by the rounding control of the script's floating-point control word.
bool RoundByControlWord(double d, int32_t controlWord, int64_t& out) {
  double r;
  // Bits 10 and 11 select the mode: 0 nearest with halves to even, 1 down, 2 up, 3 toward zero.
  // 2.5 gives 2, 2, 3 and 2 in that order.
  switch ((controlWord >> 10) & 3) {
    case 1: r = std::floor(d); break;
    case 2: r = std::ceil(d); break;
    case 3: r = std::trunc(d); break;
    default: {
      int64_t even = 0;
      if (!RoundHalfEvenToInt64(d, even)) return false;
      out = even;
      return true;
    }
  }
  // The limits are plus and minus 2^63. Converting a double outside the 64-bit range is undefined
  // in C++, and the negated form also turns a NaN away.
  if (!(r > -9.2233720368547758e18 && r < 9.2233720368547758e18)) return false;
  out = static_cast<int64_t>(r);
  return true;
}

}  // namespace

// 3.9 gives 3 and -2.7 gives -2. Fails for a value without a number and for one outside the 64-bit
// range.
bool TruncateToInt64(const Value& v, int64_t& out) {
  double d = 0;
  if (!TryToDouble(v, d)) return false;
  d = std::trunc(d);
  if (!(d > -9.2233720368547758e18 && d < 9.2233720368547758e18)) return false;
  out = static_cast<int64_t>(d);
  return true;
}

// Handles the pairs that need no normalizing first, then the mixed ones. Each branch finishes its
// result before assigning out, so out may be one of the operands.
bool OpAdd(const TUScript&, const THensuFmt& scope, const Value& a, const Value& b,
           Value& out) {
  if (a.isDouble() && b.isDouble()) return Finite(a.rawDouble() + b.rawDouble(), out);
  if (a.isAnsi() && b.isAnsi()) {
    // Unmarked bytes "1" and "2" add to 3. With the scope's mark set, or when either side is not
    // numeric, the bytes are joined to "12".
    if (!scope.EvalMark && IsNumericValue(a) && IsNumericValue(b))
      return Finite(NumberOfText(a) + NumberOfText(b), out);
    std::string joined(a.bytes());
    joined.append(b.bytes());
    out = Value::AnsiBytes(joined);
    return true;
  }
  if (a.isWideText() && b.isWideText()) {
    std::wstring joined;
    joined.reserve(a.wide().size() + b.wide().size());
    joined.append(a.wide()).append(b.wide());
    out = Value::Str(std::move(joined));
    return true;
  }
  // Text and a Double (keys such as "key" + i): the number's text joined without
  // copying either side first.
  if ((a.isWideText() && b.isDouble()) || (a.isDouble() && b.isWideText())) {
    std::wstring number;
    const bool textFirst = a.isWideText();
    TryToText(textFirst ? b : a, number);
    const std::wstring_view text = (textFirst ? a : b).wide();
    std::wstring joined;
    joined.reserve(text.size() + number.size());
    if (textFirst) joined.append(text).append(number);
    else joined.append(number).append(text);
    out = Value::Str(std::move(joined));
    return true;
  }
  // Both calls look at the original operands, so the order of these two lines does not matter.
  const Value x = NormalizeForAdd(a, b);
  const Value y = NormalizeForAdd(b, a);
  // A string on either side decides for joining, even if it holds digits. Otherwise numbers are
  // added, and values that give no number are joined as texts as a last resort.
  if (x.isString() || y.isString()) return Concatenate(x, y, out);
  double dx = 0;
  double dy = 0;
  if (TryToDouble(x, dx) && TryToDouble(y, dy)) return Finite(dx + dy, out);
  return Concatenate(x, y, out);
}

bool OpArithmetic(const TUScript& s, TExprTokenKind op, const Value& a, const Value& b,
                  Value& out) {
  double da = 0;
  double db = 0;
  if (a.isDouble() && b.isDouble()) {
    da = a.rawDouble();
    db = b.rawDouble();
  } else if (!TryToDouble(a, da) || !TryToDouble(b, db)) {
    return false;
  }
  switch (op) {
    case kTokMinus: return Finite(da - db, out);
    case kTokMul: return Finite(da * db, out);
    case kTokDiv:
      // Division by zero is defined as 0 in this language, so 7 / 0 succeeds.
      if (db == 0) {
        out = Value(0.0);
        return true;
      }
      return Finite(da / db, out);
    case kTokMod: {
      // In check mode the divisor is replaced by 1, so a zero there cannot fail the check.
      if (s.CheckMode) db = 1;
      int64_t ia = 0;
      int64_t ib = 0;
      // Rounding comes before the zero test: under the default rounding a divisor of 0.4 becomes 0
      // and fails just as 0 does.
      if (!RoundByControlWord(da, s.CurrentFpuControlWord, ia) ||
          !RoundByControlWord(db, s.CurrentFpuControlWord, ib) || ib == 0)
        return false;
      // The remainder by -1 is 0 for every integer and is not computed, because INT64_MIN % -1
      // overflows. The sign follows the left operand: -7 MOD 3 is -1.
      out = Value(static_cast<double>(ib == -1 ? 0 : ia % ib));
      return true;
    }
    default:
      return false;
  }
}

// An operator other than AND and OR is treated as XOR, so callers must pass only these three. The
// result goes back to a Double, which holds whole numbers exactly only up to 2^53.
bool OpBitwise(TExprTokenKind op, const Value& a, const Value& b, Value& out) {
  int64_t ia = 0;
  int64_t ib = 0;
  if (!TruncateToInt64(a, ia) || !TruncateToInt64(b, ib)) return false;
  int64_t r = 0;
  if (op == kTokAnd) r = ia & ib;
  else if (op == kTokOr) r = ia | ib;
  else r = ia ^ ib;
  out = Value(static_cast<double>(r));
  return true;
}

namespace {

// Gives the special values a form that can be compared. The markers make NULL, NOTHING and EMPTY
// equal to themselves yet different from an empty text.
Value NormalizeForCompare(const Value& x, bool xIsEmptyName, const Value& other) {
  if (x.isEmpty()) {
    // The name EMPTY asks whether the other side is Empty, so an empty text does not match it. An
    // Empty variable is looser and equals both 0 and "" through the lines below.
    if (xIsEmptyName || other.isEmpty()) return Value::Str(std::wstring_view(kEmptyMarker));
    std::wstring text;
    if (!TextOf(other, text)) return Value::Str(std::wstring_view(kEmptyMarker));
    return IsNumericText(text, false, false) ? Value(0.0) : Value::Str(std::wstring_view());
  }
  if (x.isObject()) {
    if (x.object() == nullptr) return Value::Str(std::wstring_view(kNothingMarker));
    // Objects compare by address, so two references are equal when they point to the same object.
    return Value::Int64(static_cast<int64_t>(reinterpret_cast<intptr_t>(x.object())));
  }
  if (x.isNull()) return Value::Str(std::wstring_view(kNullMarker));
  if (x.type() == VType::Error) return Value::Str(std::wstring_view(L"ERROR"));
  if (x.isArray() && !other.isArray())
    return Value::Int64(static_cast<int64_t>(reinterpret_cast<intptr_t>(&x.array())));
  if (x.isAnsi() && !other.isWideText() && IsNumericValue(x)) return Value(NumberOfText(x));
  return x;
}

// The value x compares as: x itself where NormalizeForCompare keeps it (no copy), else
// the value it makes, in holder.
const Value& ComparedForm(const Value& x, bool xIsEmptyName, const Value& other, Value& holder) {
  // The result may refer to holder, which therefore has to live as long as the reference is used.
  if (x.isDouble() || x.isWideText()) return x;
  holder = NormalizeForCompare(x, xIsEmptyName, other);
  return holder;
}

// = and <> of two wide texts of printable ASCII without "<" (no special-character mark):
// texts that differ after the case folding never compare equal in the locale's
// comparison either (none of these characters is ignorable there), so neither copies nor
// the locale call are needed. False when undecided.
bool PlainAsciiTexts(std::wstring_view text) {
  for (const wchar_t c : text)
    if (c < 0x20 || c > 0x7E || c == L'<') return false;
  return true;
}

// The return value tells whether the question was decided here; the answer itself is in same.
bool SameAsciiTexts(const TUScript& s, const Value& a, const Value& b, bool& same) {
  if (!a.isWideText() || !b.isWideText()) return false;
  const std::wstring_view x = a.wide();
  const std::wstring_view y = b.wide();
  if (!PlainAsciiTexts(x) || !PlainAsciiTexts(y)) return false;
  same = s.OptionFlags.SameStr ? x == y : EqualsNoCaseAscii(x, y);
  return true;
}

bool CompareTexts(const TUScript& s, const Value& a, const Value& b, int& order) {
  std::wstring ta;
  std::wstring tb;
  if (!TextOf(a, ta) || !TextOf(b, tb)) return false;
  // Case is folded before the marks are decoded, so mark names are folded too, but the characters
  // they stand for are not.
  if (!s.OptionFlags.SameStr) {
    AsciiUpperCaseInPlace(ta);
    AsciiUpperCaseInPlace(tb);
  }
  if (ta.find(L"<#") != std::wstring::npos) ta = DecodeSpecialChars(s, ta);
  if (tb.find(L"<#") != std::wstring::npos) tb = DecodeSpecialChars(s, tb);
  if (ta == tb) {
    order = 0;
    return true;
  }
  // CompareStringW does not accept a length of 0 and returns 0 on failure. Both cases go on to the
  // ordinal comparison, where "" sorts before "A".
  if (!ta.empty() && !tb.empty()) {
    const int r = CompareStringW(LOCALE_USER_DEFAULT, 0, ta.data(), static_cast<int>(ta.size()),
                                 tb.data(), static_cast<int>(tb.size()));
    if (r != 0) {
      // The API returns 1, 2 or 3 for less, equal and greater, so subtracting CSTR_EQUAL gives -1,
      // 0 or 1.
      order = r - CSTR_EQUAL;
      return true;
    }
  }
  order = ta < tb ? -1 : 1;
  return true;
}

}  // namespace

bool OpCompare(const TUScript& s, TExprTokenKind op, const Value& a, bool aIsEmptyName,
               const Value& b, bool bIsEmptyName, bool& result) {
  int order = 0;
  if (a.isDouble() && b.isDouble()) {
    order = DoubleOrder(a.rawDouble(), b.rawDouble());
  } else {
    Value xHolder;
    Value yHolder;
    const Value& x = ComparedForm(a, aIsEmptyName, b, xHolder);
    const Value& y = ComparedForm(b, bIsEmptyName, a, yHolder);
    bool same = false;
    if ((op == kTokEq || op == kTokNe) && SameAsciiTexts(s, x, y, same)) {
      // Only = and <> get here, so any nonzero order serves for "different"; it does not say which
      // text is greater.
      order = same ? 0 : 1;
    } else if (x.isString() || y.isString()) {
      if (!CompareTexts(s, x, y, order)) return false;
    } else if (!TryCompareNumbers(x, y, order)) {
      // Reached when neither side is a string and no direct number comparison was possible; a
      // value that has no Double form fails the operator.
      double dx = 0;
      double dy = 0;
      if (!TryToDouble(x, dx) || !TryToDouble(y, dy)) return false;
      order = dx < dy ? -1 : (dx > dy ? 1 : 0);
    }
  }
  return OrderHolds(op, order, result);
}

// Uses the same helpers as OpCompare so that both ways agree; a change to the rules of either must
// keep them equal.
bool QuickCompare(const TUScript& s, TExprTokenKind op, const Value& a, const Value& b, bool& result) {
  int order = 0;
  if (a.isDouble() && b.isDouble()) {
    order = DoubleOrder(a.rawDouble(), b.rawDouble());
  } else {
    bool same = false;
    if ((op != kTokEq && op != kTokNe) || !SameAsciiTexts(s, a, b, same)) return false;
    order = same ? 0 : 1;
  }
  return OrderHolds(op, order, result);
}

bool OpNot(const Value& v, bool& result) {
  if (v.isEmpty()) {
    result = true;
    return true;
  }
  // Null is neither true nor converted: its negation is false.
  if (v.isNull()) {
    result = false;
    return true;
  }
  double d = 0;
  if (!TryToDouble(v, d)) return false;
  result = d == 0;
  return true;
}

bool OpNegate(const Value& v, Value& out) {
  switch (v.type()) {
    case VType::Double:
      // Negating 0 would give a negative zero, so a plain 0 is stored instead.
      out = Value(v.rawDouble() == 0 ? 0.0 : -v.rawDouble());
      return true;
    case VType::Integer:
      // The smallest integer has no positive counterpart in its own type. It leaves the switch and
      // is negated as a Double, giving 2147483648.
      if (v.rawInt() != INT32_MIN) {
        out = Value::Int32(static_cast<int32_t>(-v.rawInt()));
        return true;
      }
      break;
    case VType::Int64:
      if (v.rawInt() != INT64_MIN) {
        out = Value::Int64(-v.rawInt());
        return true;
      }
      break;
    default:
      break;
  }
  double d = 0;
  if (!TryToDouble(v, d)) return false;
  out = Value(d == 0 ? 0.0 : -d);
  return true;
}

}  // namespace trova

/*
 * Implements the text builtins of scripts: each handler reads its arguments by position and leaves
 * its answer in result. POS and BETWEENSTR share one comparison rule, so letter case and the yen
 * sign are treated alike in both. COPY and POS count code points, with a short cut where no
 * surrogate pairs can matter. TOKEN also writes the remaining text back to the script's variable.
 * Some handlers registered at the end come from sibling headers.
 */
#include "trova/builtins/string_builtins.h"

#include <algorithm>
#include <new>
#include <string>

#include "trova/builtins/format_builtin.h"
#include "trova/builtins/length_builtin.h"
#include "trova/builtins/text_search.h"
#include "trova/builtins/text_values.h"
#include "trova/builtins/vartype_builtin.h"
#include "trova/common/codepoints.h"
#include "trova/common/numbers.h"
#include "trova/common/strconv.h"
#include "trova/common/text_routines.h"
#include "trova/common/tokens.h"
#include "trova/common/value_com.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/script_raise.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/builtin_args.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/predefined_names.h"
#include "trova/interp/eval/variables.h"

namespace trova {
namespace {

// Stands in for an omitted end in BETWEENSTR. It is searched for like ordinary text, so it has to
// be something a script's text does not contain.
constexpr std::wstring_view kBetweenMarker = L"_TROVA_DF_BETWEEN_MJ_";
// VAL's answer when nothing converts and no default was given.
constexpr int32_t kValFailure = -999999;

// Control characters count as space too, as do the zero-width space U+200B, the full-width space
// U+3000 and the byte-order mark U+FEFF.
bool IsWideSpace(wchar_t c) noexcept {
  return c <= 0x20 || c == 0x00A0 || (c >= 0x2000 && c <= 0x200B) || (c >= 0x2029 && c <= 0x202F) ||
         c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// How the search builtins compare: the case rule and the yen rule.
TTextFold SearchFold(const TUScript& s) { return {s.OptionFlags.SameStr == 0, IsJapaneseCodePage()}; }

// --- COPY

void CopyHandler(TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  // Positions start at 1 and out-of-range values are clamped: for "abcde", start 4 and count 10,
  // the count becomes 5 and substr(3, 5) yields "de". A start below 1 becomes 1 without shortening
  // the count.
  const std::wstring_view text = args.View(0);
  int32_t start = args.Int32(1);
  int32_t count = args.Count < 3 ? static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX)) : args.Int32(2);
  // The size is in UTF-16 units, which are never fewer than the code points, so this limit cuts
  // nothing off in either branch.
  if (count > 0 && size_t(count) > text.size()) count = static_cast<int32_t>(text.size());
  if (start < 1) start = 1;
  // Nothing to copy: result is left as the caller set it.
  if (count <= 0 || size_t(start) > text.size()) return;
  // Without surrogates one unit is one character, and a plain substr is enough.
  if (ArgHoldsNoSurrogates(args, 0)) {
    result = Value::Str(text.substr(size_t(start) - 1, size_t(count)));
    return;
  }
  result = Value::Str(CopyCodePoints(text, start, count));
}

// --- POS

void PosHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  const size_t at = NthOccurrence(args.View(0), args.View(1), args.Int(2), SearchFold(s));
  // Positions 0 and 1 have no text before them that could hold a surrogate pair, so they need no
  // conversion.
  if (at <= 1) {
    result = Value::Int32(static_cast<int32_t>(at));
    return;
  }
  // Turns a unit position into a code point position: with one surrogate pair before the match, at
  // is 3, one code point precedes it and the result is 2.
  result = Value::Integral(VType::LongWord, int64_t(ArgCodePointsBefore(args, 1, at - 1)) + 1);
}

// --- CHGMOJ, REPLACE

void ReplaceHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  std::wstring_view text = args.View(0);
  std::wstring_view old = args.View(1);
  const std::wstring& replacement = args.Text(2);
  // The yen rule needs copies only where a yen sign stands.
  std::wstring textCopy, oldCopy;
  // The copies are declared outside this block because the views point into them until the
  // replacement is done.
  if (IsJapaneseCodePage() && (text.find(L'\u00A5') != text.npos || old.find(L'\u00A5') != old.npos)) {
    textCopy.assign(text);
    oldCopy.assign(old);
    YenToBackslash(textCopy, oldCopy);
    text = textCopy;
    old = oldCopy;
  }
  try {
    result = Value::Str(ReplaceAllText(text, old, replacement, s.OptionFlags.SameStr == 0));
  } catch (const std::bad_alloc&) {
    // Turned into a script error, so a result too large for memory is reported like other failures
    // of the script.
    throw ScriptRaise(L"Out of memory");
  }
}

// --- TOKEN

void TokenHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  // The argument is used as a name, not a value: it is evaluated here and assigned again at the
  // end.
  const std::wstring& name = args.Text(1);
  Value current;
  if (!EvalExpr(s, name, scope, current)) return;
  // The views below point into this string or into current, so both have to outlive them.
  std::wstring converted;
  std::wstring_view rest;
  if (current.isWideText()) {
    rest = current.wide();
  } else {
    if (!VariantToArgText(current, converted)) throw ConversionError("no text form");
    rest = converted;
  }
  const std::wstring_view delims = args.View(0);
  const bool merge = args.Dbl(2) != 0;
  const bool quoted = args.Dbl(3) != 0;
  wchar_t delim = 0;
  const std::wstring_view token = CutTokenDelim(rest, delims, delim, merge, false, false, quoted);
  result = Value::Str(token);
  // Drops the delimiters left at the front: a rest of ",b" becomes "b". In quoted mode a quote
  // ends the skipping even if it is listed as a delimiter, because it may open the next token.
  if (merge) {
    size_t skip = 0;
    while (skip < rest.size() && delims.find(rest[skip]) != delims.npos && !(quoted && rest[skip] == L'"')) ++skip;
    rest.remove_prefix(skip);
  }
  // An empty Value marks the end and an empty string one more empty token. Cutting "a,b" at ","
  // leaves "b", then an empty Value; cutting "a," leaves an empty string, because a delimiter was
  // still found.
  PutValue(s, name, delim == 0 && rest.empty() ? Value() : Value::Str(rest), false, false, scope);
}

// --- TRIM, CHKNUM, VAL

void TrimHandler(TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  std::wstring_view text = TrimView(args.View(0));
  // The option adds a second pass with the wider set of spaces that IsWideSpace knows.
  if (args.Dbl(1) != 0) text = TrimSpaces(text);
  result = Value::Str(text);
}

void ChkNumHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  result = IsNumericText(args.View(0), true, true) ? s.TrueValue : s.FalseValue;
}

// The platform's Variant conversion to a Double (dates, locale-formatted numbers).
bool VariantToDouble(const Value& value, double& out) {
  VARIANT in, converted;
  // Both are initialised before use, so that clearing them is valid even when the first conversion
  // fails.
  VariantInit(&in);
  VariantInit(&converted);
  bool ok = SUCCEEDED(ValueToVariant(value, &in)) &&
            SUCCEEDED(VariantChangeTypeEx(&converted, &in, LOCALE_USER_DEFAULT, 0, VT_R8));
  // Written only on success; otherwise the caller's value stays.
  if (ok) out = converted.dblVal;
  VariantClear(&in);
  VariantClear(&converted);
  return ok;
}

Value IntegerOrDouble(const TBuiltinArg& arg) {
  // Whole numbers within 32 bits stay integers: 5 gives an Int32, while 2.5 fails the equality and
  // 3000000000 the range, so both come back as Double.
  if (arg.Int >= INT32_MIN && arg.Int <= INT32_MAX && double(arg.Int) == arg.Dbl)
    return Value::Int32(static_cast<int32_t>(arg.Int));
  return Value(arg.Dbl);
}

// Tries in turn: numeric text, names if asked for, the platform's conversion, the caller's default
// and finally the failure value. The first that succeeds decides.
void ValHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  std::wstring clean(TrimSpaces(args.View(0)));
  // Commas go wherever they stand, so "1,234" becomes 1234 and "1,2,3" becomes 123.
  clean.erase(std::remove(clean.begin(), clean.end(), L','), clean.end());
  AsciiUpperCaseInPlace(clean);
  if (IsNumericText(clean, false, false)) {
    result = Value(TextToNumber(clean));
    return;
  }
  // Names are looked up only when the third argument is positive; the upper-casing above lets
  // "true" match as well.
  if (args.Dbl(2) > 0) {
    if (clean == L"TRUE" || clean == L"FALSE") {
      // Gives the plain number behind the script's truth value, not the truth value itself.
      result = Value::Int32(static_cast<int32_t>((clean == L"TRUE" ? s.TrueValue : s.FalseValue).rawInt()));
      return;
    }
    const double constant = PredefinedNumber(s, clean);
    if (constant != kNotPredefined) {
      result = Value(constant);
      return;
    }
  }
  double converted = 0;
  // Works on the original argument, not the cleaned text, so the platform sees the commas and
  // spacing of a date or local number.
  if (VariantToDouble(args.Var[0], converted)) {
    result = Value(converted);
    return;
  }
  // With three or more arguments an empty second one counts as omitted, so a script can set the
  // third without giving a default.
  if (args.Count == 2 || (args.Count > 2 && !args.View(1).empty())) result = IntegerOrDouble(args.Arg[1]);
  else result = Value::Int32(kValFailure);
}

// --- BETWEENSTR

// The text between the n-th from and the next to, as positions into text: [begin, end).
bool FindBetween(std::wstring_view text, std::wstring_view from, std::wstring_view to, int64_t n,
                 bool overlap, TTextFold fold, size_t& begin, size_t& end) {
  // In "a(1)b(2)" with "(" and ")" and n = 2, the first pass finds 1 and 3 and moves pos to 4; the
  // second finds 5 and 7, giving [6, 7), the "2".
  size_t pos = 0;
  for (int64_t pass = 1; pass <= n; ++pass) {
    const size_t f = FindFolded(text, from, pos, fold);
    if (f == text.npos) return false;
    pos = f + from.size();
    const size_t t = FindFolded(text, to, pos, fold);
    if (t == text.npos) return false;
    if (pass == n) {
      begin = pos;
      end = t;
    } else if (!overlap) {
      pos = t + to.size();
    }
  }
  return true;
}

void BetweenStrHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  // Set first, so a search without a match returns an empty Value.
  result = Value();
  std::wstring_view text = args.View(0);
  std::wstring_view from = args.Count >= 2 ? args.View(1) : std::wstring_view();
  std::wstring_view to = args.Count >= 3 ? args.Text(2) : std::wstring_view();
  // An omitted end stands for the start or the end of the text: the marker in its place.
  std::wstring marked;
  if (from.empty() || to.empty()) {
    // Checked before reserve, so an oversized text is caught ahead of the allocation.
    CheckResultSize(uint64_t(text.size()) + 2 * kBetweenMarker.size());
    marked.reserve(text.size() + 2 * kBetweenMarker.size());
    // The markers are added while from and to still show which end was omitted; only then are
    // those replaced. For "key=val" with from "=" and no to, the marker follows "val" and closes
    // the match.
    if (from.empty()) marked.append(kBetweenMarker);
    marked.append(text);
    if (to.empty()) marked.append(kBetweenMarker);
    if (from.empty()) from = kBetweenMarker;
    if (to.empty()) to = kBetweenMarker;
    text = marked;
  }
  int64_t n = args.Int(3);
  // 0 counts as 1; negative numbers count matches from the end.
  if (n == 0) n = 1;
  const bool overlap = args.Dbl(4) != 0;
  const TTextFold fold = SearchFold(s);
  size_t begin = 0, end = 0;
  if (n > 0) {
    if (FindBetween(text, from, to, n, overlap, fold, begin, end)) result = Value::Str(text.substr(begin, end - begin));
    return;
  }
  // From the end: the reversed text searched for the reversed ends, swapped.
  const std::wstring reversed(text.rbegin(), text.rend());
  const std::wstring revFrom(to.rbegin(), to.rend()), revTo(from.rbegin(), from.rend());
  // Positions in the reversed text are mirrored back. For "a=1;b=2;" with "=" and ";" and n = -1,
  // the match in ";2=b;1=a" is [1, 2), so the result starts at 8 - 2 = 6 and is "2".
  if (FindBetween(reversed, revFrom, revTo, -n, overlap, fold, begin, end))
    result = Value::Str(text.substr(text.size() - end, end - begin));
}

// --- STRCONV

void StrConvHandler(TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  const int32_t flags = args.Int32(1);
  // The script's number goes on as the mapping flags; the cast to unsigned keeps its bit pattern.
  result = Value::Str(LCMapText(args.View(0), static_cast<unsigned long>(flags)));
}

}  // namespace

// The result is a view into text, so the caller's string has to outlive it. Text of nothing but
// spaces gives an empty view, as the first loop runs to the end and the second then stops at once.
std::wstring_view TrimSpaces(std::wstring_view text) noexcept {
  size_t first = 0, last = text.size();
  while (first < last && IsWideSpace(text[first])) ++first;
  while (last > first && IsWideSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

void RegisterStringBuiltins(TBuiltinFiller& fill) {
  fill.Fill(L"COPY", &CopyHandler);
  fill.Fill(L"LENGTH", &LengthHandler);
  fill.Fill(L"POS", &PosHandler);
  fill.Fill(L"CHGMOJ", &ReplaceHandler);
  fill.Fill(L"REPLACE", &ReplaceHandler);
  fill.Fill(L"TOKEN", &TokenHandler);
  fill.Fill(L"TRIM", &TrimHandler);
  fill.Fill(L"CHKNUM", &ChkNumHandler);
  fill.Fill(L"VAL", &ValHandler);
  fill.Fill(L"FORMAT", &FormatHandler);
  fill.Fill(L"BETWEENSTR", &BetweenStrHandler);
  fill.Fill(L"STRCONV", &StrConvHandler);
  fill.Fill(L"VARTYPE", &VarTypeHandler);
}

}  // namespace trova

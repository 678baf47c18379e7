/*
 * Supplies surrogate checks, code point counts, ANSI forms and a size limit for text results. The
 * surrogate check drives the counting: without surrogates, code units and code points are equal in
 * number, so no count is needed.
 */
#include "trova/builtins/text_values.h"

#include <algorithm>

#include "trova/common/codepoints.h"
#include "trova/common/strconv.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/script_raise.h"
#include "trova/interp/core/builtin_args_record.h"

namespace trova {
namespace {

// Shorter texts are scanned at every call: cheaper than touching shared storage.
constexpr size_t kRememberFrom = 64;

bool ScanHoldsNoSurrogates(std::wstring_view text) noexcept {
  return std::none_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; });
}

}  // namespace

void CheckResultSize(uint64_t units) {
  if (units > kMaxTextUnits) throw ScriptRaise(L"Out of memory");
}

// Only a clean scan is remembered; a long text with surrogates is scanned again, up to the first
// one.
bool HoldsNoSurrogates(const Value& text) {
  const std::wstring_view chars = text.wide();
  if (chars.size() < kRememberFrom) return ScanHoldsNoSurrogates(chars);
  if (text.textFlags() & kTextHoldsNoSurrogates) return true;
  if (!ScanHoldsNoSurrogates(chars)) return false;
  text.setTextFlags(text.textFlags() | kTextHoldsNoSurrogates);
  return true;
}

bool ArgHoldsNoSurrogates(const TBuiltinArgs& args, int32_t i) {
  // Only the first two arguments have a Value here whose flags can remember the scan.
  if (i < 2 && args.Arg[size_t(i)].TextInValue) return HoldsNoSurrogates(args.Var[size_t(i)]);
  return ScanHoldsNoSurrogates(args.View(i));
}

// Units must not exceed the text's length, because the shortcut returns it unchecked.
uint32_t ArgCodePointsBefore(const TBuiltinArgs& args, int32_t i, size_t units) {
  if (ArgHoldsNoSurrogates(args, i)) return static_cast<uint32_t>(units);
  return static_cast<uint32_t>(CodePointLength(args.View(i).substr(0, units)));
}

std::string AnsiFormOf(const TBuiltinArgs& args, int32_t i) {
  if (i < 2) {
    const Value& value = args.Var[size_t(i)];
    // Returning the bytes directly avoids a round trip through wide text.
    if (value.isAnsi()) return std::string(value.bytes());
    if (value.isWideText()) return WideToAnsi(value.wide());
    std::wstring text;
    if (TryToText(value, text)) return WideToAnsi(text);
  }
  return WideToAnsi(args.View(i));
}

}  // namespace trova

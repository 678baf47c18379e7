/*
 * Converts between the panel's state and the text of a condition line. BuildConditionLine writes
 * it; ParseConditionLine reads it into 16-bit numbers and ReadShownLine into optional values that
 * keep the time digits as text. Both readers go by a field's position, not its key, and stop at
 * the first field without "=".
 */
#include "kavassist/plan/condition_line.h"

#include <algorithm>
#include <cwctype>
#include <vector>

#include "kavassist/settings_log/value_forms.h"

namespace kav::plan {
namespace {

using settings::LeadingNumber;
using settings::RoundEven;

// The value of a "KEY=value" field (up to a second "=", as a split at "=" gives it), or none.
std::optional<std::wstring> FieldValue(const std::wstring& field) {
  // "FL=02=5" gives "02". "FL=" gives an empty text, which still counts as a value and does not
  // stop the readers.
  const size_t equals = field.find(L'=');
  if (equals == std::wstring::npos) return std::nullopt;
  const size_t next = field.find(L'=', equals + 1);
  return field.substr(equals + 1, next == std::wstring::npos ? std::wstring::npos : next - equals - 1);
}

// Clamps instead of wrapping: 40000 becomes 32767.
int16_t Small(long value) {
  return static_cast<int16_t>(std::clamp<long>(value, INT16_MIN, INT16_MAX));
}

int16_t SmallOf(const std::wstring& text) { return Small(RoundEven(LeadingNumber(text))); }

// "00": at least two digits, the sign in front (-1 gives -01).
std::wstring TwoDigits(int value) {
  const std::wstring digits = std::to_wstring(value < 0 ? -static_cast<long>(value) : value);
  return (value < 0 ? L"-" : L"") + (digits.size() < 2 ? L"0" + digits : digits);
}

}  // namespace

std::wstring Mid(const std::wstring& text, size_t start, size_t count) {
  // A start beyond the text would make substr throw; returning an empty text lets the readers cut
  // short fields without checking lengths.
  if (start == 0 || start > text.size()) return {};
  return text.substr(start - 1, count);
}

std::wstring BuildConditionLine(const PanelState& p) {
  std::wstring in;
  for (bool on : p.interrupts) in += on ? L'1' : L'0';
  return L"FL=" + TwoDigits(p.filter) + L",BN=" + std::to_wstring(p.binning) +
         L",DF=" + std::to_wstring(p.dark) + L",FF=" + std::to_wstring(p.flat) +
         L",EX=" + p.digits[0] + L":" + p.digits[1] + L":" + p.digits[2] +
         L",IT=" + p.digits[3] + L"/" + p.digits[4] + L",IN=" + in;
}

void ParseConditionLine(const std::wstring& line, ConditionValues& values) {
  const std::vector<std::wstring> fields = settings::SplitText(line, L',');
  for (size_t position = 0; position < fields.size(); ++position) {
    const std::optional<std::wstring> value = FieldValue(fields[position]);
    if (!value) return;
    // Cleared before each field that has a value, so the number survives only when IN is the last
    // one read.
    values[9] = 0;
    switch (position) {
      case 0: case 1: case 2: case 3:
        values[position] = SmallOf(*value);
        break;
      case 4:
        // Cut by character position, not at the colons, so each part needs two digits: "1:05:30"
        // would be cut into "1:", "5:" and "0".
        values[4] = SmallOf(Mid(*value, 1, 2));
        values[5] = SmallOf(Mid(*value, 4, 2));
        values[6] = SmallOf(Mid(*value, 7, 2));
        break;
      case 5:
        values[7] = SmallOf(Mid(*value, 1, 2));
        values[8] = SmallOf(Mid(*value, 4, 4));
        break;
      case 6: {
        // A value that is no whole number reads as 0000.
        const bool whole = !value->empty() && std::all_of(value->begin(), value->end(), [](wchar_t c) {
          return c >= L'0' && c <= L'9';
        });
        // The four digits become one decimal number: "0100" gives 100 and "1001" gives 1001.
        values[9] = whole ? Small(std::wcstol(value->c_str(), nullptr, 10)) : 0;
        break;
      }
      default:
        break;
    }
  }
}

ShownLine ReadShownLine(const std::wstring& line) {
  std::wstring compact;
  compact.reserve(line.size());
  for (wchar_t c : line) {
    // Blanks go before the cutting by position, where one inside EX would shift the parts after
    // it.
    if (c != L' ') compact += c;
  }
  ShownLine shown;
  const std::vector<std::wstring> fields = settings::SplitText(compact, L',');
  for (size_t position = 0; position < fields.size(); ++position) {
    const std::optional<std::wstring> value = FieldValue(fields[position]);
    if (!value) break;
    // An eighth field after "IN=0110" therefore leaves all four toggles off.
    shown.interrupts = std::array<bool, 4>{};  // off before every field
    switch (position) {
      case 0: case 1: case 2: case 3:
        shown.indexes[position] = RoundEven(LeadingNumber(*value));
        break;
      case 4:
        shown.digits[0] = Mid(*value, 1, 2);
        shown.digits[1] = Mid(*value, 4, 2);
        shown.digits[2] = Mid(*value, 7, 2);
        break;
      case 5:
        shown.digits[3] = Mid(*value, 1, 2);
        shown.digits[4] = Mid(*value, 4, 3);
        break;
      case 6:
        // Each digit is tested alone, so "1x" still switches the first toggle on, while
        // ParseConditionLine turns the same value into 0.
        for (size_t b = 0; b < 4; ++b) (*shown.interrupts)[b] = LeadingNumber(Mid(*value, b + 1, 1)) == 1;
        break;
      default:
        break;
    }
  }
  return shown;
}

// With 5 rows, 4 stays 4 and 5 gives -1.
int ShownIndex(long index, int rows) { return index < -1 || index >= rows ? -1 : static_cast<int>(index); }

}  // namespace kav::plan

/*
 * Turns condition lines, targets and macro paths into the texts the session uses, and reads
 * notices and start times back. The functions keep no state and share two helpers for trimming and
 * replacing. A macro path or start time that cannot be used gives an empty string or no value
 * rather than an error, so callers have to test for it.
 */
#include "kavassist/session/step_texts.h"

#include <windows.h>

#include <cmath>
#include <cwchar>
#include <cwctype>

#include "kavassist/forms/clock.h"
#include "kavassist/plan/condition_line.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::session {
namespace {

using settings::NumberForm;

std::wstring TrimBlanks(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return L"";
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

// Goes through once and resumes after each replacement, so inserted text is not searched again:
// four blanks become two, not one. `what` must not be empty, or the loop would not end.
std::wstring ReplaceAll(std::wstring text, const std::wstring& what, const std::wstring& with) {
  for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

}  // namespace

std::vector<std::wstring> ExposureRows(const std::vector<std::wstring>& lines, int firstIndex, long* lastSeconds) {
  std::vector<std::wstring> rows;
  plan::ConditionValues v{};
  for (size_t k = 0; k < lines.size(); ++k) {
    plan::ParseConditionLine(lines[k], v);
    // Values 4 to 6 are hours, minutes and seconds: 00:01:30 gives 90. With no lines at all,
    // *lastSeconds stays as the caller left it.
    const long seconds = std::lround(v[4] * 3600.0 + v[5] * 60.0 + v[6]);
    *lastSeconds = seconds;
    wchar_t flags[16];
    swprintf(flags, 16, L"%04d", static_cast<int>(v[9]));
    const std::wstring rest = L"," + NumberForm(seconds) + L"," + NumberForm(v[0]) + L"," + NumberForm(v[1]) + L"," +
                              NumberForm(v[2]) + L"," + NumberForm(v[3]) + L"," + flags + L"," +
                              NumberForm(firstIndex + static_cast<long>(k));
    for (int n = 0; n < v[7]; ++n) {
      // A series of several exposures has no interval before its first one.
      rows.push_back((n == 0 && v[7] != 1 ? std::wstring(L"0") : NumberForm(v[8])) + rest);
    }
  }
  return rows;
}

std::wstring StrCompression(const std::wstring& text) {
  std::wstring kept;
  for (wchar_t c : text) {
    char bytes[8];
    BOOL defaulted = FALSE;
    // Best-fit matching is off, so a character missing from the code page is dropped instead of
    // turning into a lookalike; half of a surrogate pair goes the same way.
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &c, 1, bytes, sizeof(bytes), nullptr, &defaulted);
    if (n == 1 && !defaulted) kept += c;
  }
  // Trimming comes before the removal, so "M31 ()" ends as "M31 " with its blank still there.
  return ReplaceAll(TrimBlanks(kept), L"()", L"");
}

std::wstring MacroParameterLine(const std::wstring& parameter, const std::wstring& setPoint,
                                const std::wstring& imagePath, const std::wstring& extension,
                                const std::wstring& targetRow) {
  const std::wstring fields = TrimBlanks(parameter).empty() ? L",,,," : parameter;
  return fields + L"," + setPoint + L"," + imagePath + L"," + extension + L"," + StrCompression(targetRow);
}

std::wstring MacroCommandLine(const std::wstring& programFolder, const std::wstring& macroPath,
                              const std::wstring& stepWord) {
  // Cutting at the last slash first keeps a dot in a folder name from being taken for the start of
  // the extension.
  const size_t slash = macroPath.find_last_of(L"\\/");
  const std::wstring name = slash == std::wstring::npos ? macroPath : macroPath.substr(slash + 1);
  const size_t dot = name.rfind(L'.');
  std::wstring extension = dot == std::wstring::npos ? L"" : name.substr(dot + 1);
  for (wchar_t& c : extension) c = static_cast<wchar_t>(std::towlower(c));
  if (extension != L"txt") return L"";
  const bool blank = macroPath.find(L' ') != std::wstring::npos;
  return programFolder + L"\\Moltrun.exe " + (blank ? L"\"" + macroPath + L"\"" : macroPath) + L" " + stepWord;
}

std::wstring NormaliseBlanks(const std::wstring& text) { return ReplaceAll(TrimBlanks(text), L"  ", L" "); }

Notice ReadNotice(const std::wstring& text) {
  Notice notice;
  notice.text = NormaliseBlanks(ReplaceAll(text, L"@", L""));
  const size_t blank = notice.text.find(L' ');
  // Without a blank, npos takes the whole text as the word and args stays empty.
  notice.word = notice.text.substr(0, blank);
  if (blank != std::wstring::npos) notice.args = notice.text.substr(blank + 1);
  return notice;
}

std::optional<double> StartTimeOf(const std::wstring& digits) {
  if (digits.size() != 14) return std::nullopt;
  // std::stoi would throw on letters and accept a sign or leading blanks, so the digits are
  // checked one by one first.
  for (wchar_t c : digits) {
    if (c < L'0' || c > L'9') return std::nullopt;
  }
  auto number = [&](size_t at, size_t n) { return std::stoi(digits.substr(at, n)); };
  const int y = number(0, 4), mo = number(4, 2), d = number(6, 2), h = number(8, 2), mi = number(10, 2),
            s = number(12, 2);
  // The day's upper limit depends on the month, so it is left to the comparison with the date read
  // back.
  if (mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59) return std::nullopt;
  const double date = forms::ToOleDate(y, mo, d, h, mi, s);
  int ry, rmo, rd, rh, rmi, rs;
  forms::FromOleDate(date, &ry, &rmo, &rd, &rh, &rmi, &rs);
  if (ry != y || rmo != mo || rd != d) return std::nullopt;  // 31 April and the like
  return date;
}

}  // namespace kav::session

/*
 * Gathers log lines in memory under LogLock and writes them out as a whole. AddLogLine takes over
 * the old file while the buffer is empty, formats the line through BuildLogLine and drops the
 * oldest lines to keep the limit; FlushLog copies the buffer under the lock and saves the copy
 * after releasing it. Loading and saving both ask GetLogFilePath, so they meet in the same file
 * while the settings stay unchanged. The parsers above them turn settings text into the limit, the
 * font and that path, and fall back to defaults instead of raising errors for malformed numbers.
 */
#include "trova/interp/host/log_file.h"

#include <cmath>
#include <cwchar>
#include <vector>

#include "trova/common/critical_section.h"
#include "trova/common/ini.h"
#include "trova/common/numbers.h"
#include "trova/common/paths.h"
#include "trova/common/strconv.h"
#include "trova/common/text_routines.h"
#include "trova/common/textfile.h"
#include "trova/common/tokens.h"
#include "trova/interp/core/folder_names.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"
#include "trova/interp/load/reader.h"

namespace trova {

namespace {

constexpr size_t kMaxLogLineLength = 64000;
// Bit 2, apart from the prefix choice in bits 0-1: mode 6 is a new file with the text alone.
constexpr int32_t kLogModeNewFile = 4;
constexpr int32_t kDefaultLogLines = 2000;
constexpr int32_t kMaxLogLines = 100000;
constexpr int32_t kUtf8NoMark = 16;

bool IsHexDigit(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f');
}

// Expects a character that passed IsHexDigit. Setting bit 0x20 folds capitals to small letters, so
// 'A' and 'a' both give 10.
int HexValue(wchar_t c) {
  if (c <= L'9') return c - L'0';
  return (c | 0x20) - L'a' + 10;
}

// An integer the way settings write them: optional sign and decimal digits, or "$" and
// up to eight hex digits. False when the text is no such integer or overflows.
bool ParseSettingInteger(std::wstring_view text, int32_t& value) {
  if (text.empty()) return false;
  if (text[0] == L'$') {
    // Eight digits fill the 32 bits exactly, so v cannot overflow. "$64" gives 6 * 16 + 4 = 100,
    // and "$FFFFFFFF" comes out as -1.
    if (text.size() < 2 || text.size() > 9) return false;
    uint32_t v = 0;
    for (wchar_t c : text.substr(1)) {
      if (!IsHexDigit(c)) return false;
      v = v * 16 + static_cast<uint32_t>(HexValue(c));
    }
    value = static_cast<int32_t>(v);
    return true;
  }
  size_t i = 0;
  bool negative = false;
  if (text[0] == L'+' || text[0] == L'-') {
    negative = text[0] == L'-';
    i = 1;
  }
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    v = v * 10 + (text[i] - L'0');
    // Checked per digit so that a long text cannot overflow v. The bound lets 2147483648 through
    // because it is valid after a minus sign; the range check below refuses it without one.
    if (v > INT64_C(0x80000000)) return false;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

void AppendTwoDigits(std::wstring& out, int n) {
  // Cuts a year to its last two digits: 2026 gives 26.
  n %= 100;
  out += static_cast<wchar_t>(L'0' + n / 10);
  out += static_cast<wchar_t>(L'0' + n % 10);
}

wchar_t FirstLocaleChar(LCTYPE type, wchar_t fallback) {
  wchar_t buf[8] = {};
  // The returned count includes the terminator, so more than 1 means there is a character. Of a
  // longer separator only the first is kept.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 8) > 1) return buf[0];
  return fallback;
}

}  // namespace

TLogSeparators UserLogSeparators() {
  // Read once per process; a later change of the user's settings is not seen.
  static const TLogSeparators separators{FirstLocaleChar(LOCALE_SDATE, L'/'),
                                         FirstLocaleChar(LOCALE_STIME, L':')};
  return separators;
}

bool BuildLogLine(int32_t mode, const std::wstring& text, const SYSTEMTIME& now,
                  TLogSeparators separators, std::wstring& line) {
  const int32_t prefix = mode & 3;
  // Leaves before line is touched, so the caller's string keeps its old content.
  if (prefix == 1) return false;
  line.clear();
  if (prefix != 2) {
    line.reserve(24 + std::min(text.size(), kMaxLogLineLength + 3));
    AppendTwoDigits(line, now.wYear);
    line += separators.date;
    AppendTwoDigits(line, now.wMonth);
    line += separators.date;
    AppendTwoDigits(line, now.wDay);
    line += L' ';
    AppendTwoDigits(line, now.wHour);
    line += separators.time;
    AppendTwoDigits(line, now.wMinute);
    if (prefix == 3) {
      line += separators.time;
      AppendTwoDigits(line, now.wSecond);
    }
    line += L"  ";
  }
  // The limit covers the text without the prefix; a cut text takes 64003 characters.
  if (text.size() > kMaxLogLineLength) {
    line.append(text, 0, kMaxLogLineLength);
    line += L"...";
  } else {
    line += text;
  }
  return true;
}

int32_t ParseLogLinesSetting(const std::wstring& value) {
  std::wstring_view v = value;
  while (!v.empty() && (v.front() == L' ' || v.front() == L',')) v.remove_prefix(1);
  // Leading blanks and commas are already gone, so ",,500" reads as 500. A number too large to
  // parse fails and gives the default, not the maximum.
  const size_t end = v.find_first_of(L", ");
  int32_t n = 0;
  if (!ParseSettingInteger(v.substr(0, end), n)) n = 0;
  if (n <= 0) return kDefaultLogLines;
  return n > kMaxLogLines ? kMaxLogLines : n;
}

void ParseLogFontSetting(const std::wstring& value, std::wstring& name, int32_t& size) {
  const size_t comma = value.find(L',');
  name = TrimText(value.substr(0, comma));
  size = 0;
  if (comma == std::wstring::npos) return;
  const size_t next = value.find(L',', comma + 1);
  const std::wstring field = TrimText(value.substr(comma + 1, next == std::wstring::npos
                                                                   ? std::wstring::npos
                                                                   : next - comma - 1));
  if (field.empty()) return;
  // A field that is no number reads as the large negative failure value: no size.
  const double rounded = std::nearbyint(TextToNumber(field));
  // Only values outside the 32-bit range become -1, since converting them would be undefined;
  // other negative numbers stay as they are.
  size = (rounded < INT32_MIN || rounded > INT32_MAX) ? -1 : static_cast<int32_t>(rounded);
}

void ReadLogSettings(TUScript& s) {
  s.LogLinesLimit = ParseLogLinesSetting(ReadIniString(L"SET", L"LogLines"));
  ParseLogFontSetting(ReadIniString(L"SET", L"LogFont"), s.LogFontName, s.LogFontSize);
}

std::wstring ResolveLogPath(TUScript& s, const std::wstring& path) {
  std::wstring text = StripQuotes(path);
  if (PosOutsideQuotes(L"GET_", text, false, false) > 0) {
    // The search starts at the second character, so a leading "+" alone makes no join.
    const bool joined =
        text.size() > 1 && PosOutsideQuotes(L"+", std::wstring_view(text).substr(1), false, false) > 0;
    if (joined) {
      // Only the load-time constant grammar: a settings value never runs script code.
      bool failed = false;
      const std::wstring value = TReadTqvFile().EvalConstExpr(text, failed);
      text = failed ? std::wstring() : value;
    } else if (std::wstring value = GetFolderOrSpecialName(s, UnicodeUpperCase(TrimText(text)));
               !value.empty()) {
      text = value;
    }
  }
  if (text.empty()) return {};
  if (text.back() == L'\\') return text + s.LogFileName;
  // A folder that does not exist yet is taken for a file path.
  if (DirectoryExists(text)) return text + L"\\" + s.LogFileName;
  return text;
}

std::wstring GetLogFilePath(TUScript& s) {
  // The option is returned as it stands, without passing through ResolveLogPath.
  if (!s.OptionLogPath.empty()) return s.OptionLogPath;
  std::wstring path = ResolveLogPath(s, ReadIniString(L"SET", L"LogPath"));
  if (!path.empty()) return path;
  if (ExeMode) return ExeDir + s.LogFileName;
  return GetAppDataDir(true) + L"\\" + s.LogFileName;
}

void AddLogLine(TUScript& s, const std::wstring& text) {
  try {
    CsGuard guard(s.LogLock);
    // This comes before the mode is judged, so old lines are loaded even in mode 1, though
    // LogDirty is then left alone.
    if (s.LogBuffer.empty() && (s.LogFileMode & kLogModeNewFile) == 0) {
      TextLines old;
      int32_t encoding = 0;
      if (!LoadTextFile(GetLogFilePath(s), old, encoding)) {
        for (auto& line : old) s.LogBuffer.push_back(std::move(line));
      }
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::wstring line;
    if (!BuildLogLine(s.LogFileMode, text, now, UserLogSeparators(), line)) return;
    // A loop, because the old file may hold far more lines than the limit. Room is made before the
    // new line goes in.
    while (!s.LogBuffer.empty() && static_cast<int32_t>(s.LogBuffer.size()) >= s.LogLinesLimit) {
      s.LogBuffer.pop_front();
    }
    s.LogBuffer.push_back(std::move(line));
    s.LogDirty = 1;
  } catch (...) {
    // Logging never disturbs the script.
  }
}

void FlushLog(TUScript& s) {
  try {
    std::vector<std::wstring> lines;
    std::wstring path;
    {
      CsGuard guard(s.LogLock);
      if (!s.LogDirty) return;
      // Lowered under the same lock as the copy, so a line added during the save raises it again
      // for the next flush. After a failed save it stays down until another line is logged.
      s.LogDirty = 0;
      if (ShellOf(s).NoLogFile()) return;
      lines.assign(s.LogBuffer.begin(), s.LogBuffer.end());
      path = GetLogFilePath(s);
    }
    SaveTextFile(path, lines, kUtf8NoMark);
  } catch (...) {
    // A log that cannot be written stays as it was.
  }
}

}  // namespace trova

/*
 * Turns the comments of a test script into a TScriptCase and lists where a finished run departs
 * from it. ParseScriptCase comes first, then ExpandPlaceholders, then CompareRun, which works on
 * plain strings. DecodeFileText, SplitLines and ParseBoxRecords make such strings from raw file
 * content. The functions share no changing state, so they can be tested by passing text in.
 */
#include "tests/runner/expectations.h"

#include <windows.h>

#include <cwctype>

namespace trova::scripttest {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring Trim(const std::wstring& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::iswspace(s[b])) ++b;
  while (e > b && std::iswspace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The directive's argument: the text after "keyword:" less one separating blank.
bool Directive(const std::wstring& comment, const std::wstring& keyword, std::wstring& argument) {
  if (comment.compare(0, keyword.size(), keyword) != 0) return false;
  argument = comment.substr(keyword.size());
  // Only one blank goes, so an expected text can itself begin with blanks: two blanks after
  // "expect:" leave one in the argument.
  if (!argument.empty() && argument[0] == L' ') argument.erase(0, 1);
  return true;
}

// Whitespace runs (line breaks included) count as one blank; ends are trimmed.
std::wstring CollapseBlanks(const std::wstring& text) {
  std::wstring out;
  bool blank = false;
  for (wchar_t c : text) {
    if (std::iswspace(c)) {
      blank = true;
      continue;
    }
    // A run is written only when a further character follows it and something stands before it,
    // which is what trims both ends: "  a \r\n b " becomes "a b".
    if (blank && !out.empty()) out += L' ';
    blank = false;
    out += c;
  }
  return out;
}

// A message box shows "SyntaxError" without the number the log keeps.
std::wstring WithoutSyntaxErrorNumbers(const std::wstring& text) {
  std::wstring out;
  static const std::wstring kMark = L"SYNTAXERROR-";
  for (size_t i = 0; i < text.size();) {
    bool mark = i + kMark.size() <= text.size();
    for (size_t k = 0; mark && k < kMark.size(); ++k) {
      mark = std::towupper(text[i + k]) == kMark[k];
    }
    if (!mark) {
      out += text[i++];
      continue;
    }
    // Copies the word in the case it was written, without the hyphen; up to three digits after it
    // are then passed over.
    out.append(text, i, kMark.size() - 1);
    i += kMark.size();
    for (int digits = 0; digits < 3 && i < text.size() && std::iswdigit(text[i]); ++digits) ++i;
  }
  return out;
}

std::wstring BoxForm(const std::wstring& text) { return CollapseBlanks(WithoutSyntaxErrorNumbers(text)); }

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

TScriptCase ParseScriptCase(const std::vector<std::wstring>& scriptLines) {
  TScriptCase c;
  for (const auto& raw : scriptLines) {
    const size_t slashes = raw.find(L"//");
    if (slashes == std::wstring::npos) continue;
    size_t p = slashes + 2;
    while (p < raw.size() && IsBlank(raw[p])) ++p;
    std::wstring comment = raw.substr(p);
    while (!comment.empty() && (comment.back() == L'\r' || comment.back() == L'\n')) comment.pop_back();
    std::wstring arg;
    // The colon belongs to each keyword, so "expect:" cannot match "expect error:" and the order
    // of these tests is free. Lists grow with each directive; for single values the last one in
    // the script wins.
    if (Directive(comment, L"expect error:", arg)) {
      c.expectations.push_back({true, arg});
    } else if (Directive(comment, L"expect box:", arg)) {
      c.expectedBoxes.push_back(arg);
    } else if (Directive(comment, L"expect exit:", arg)) {
      // _wtoi gives 0 for text that is no number; the optional is set even then, which counts as a
      // stated exit code of 0.
      c.exitCode = _wtoi(Trim(arg).c_str());
    } else if (Directive(comment, L"expect:", arg)) {
      c.expectations.push_back({false, arg});
    } else if (Directive(comment, L"params:", arg)) {
      c.params = Trim(arg);
    } else if (Directive(comment, L"script:", arg)) {
      c.script = Trim(arg);
    } else if (Directive(comment, L"timeout:", arg)) {
      c.timeoutSeconds = _wtoi(Trim(arg).c_str());
    } else if (Directive(comment, L"press stop:", arg)) {
      c.pressStopAfterMs = _wtoi(Trim(arg).c_str());
    } else if (Directive(comment, L"skip:", arg)) {
      // A directive without a reason still needs some text here, because an empty skipReason means
      // the script is played.
      c.skipReason = Trim(arg).empty() ? L"skipped" : Trim(arg);
    }
  }
  return c;
}

void ExpandPlaceholders(TScriptCase& c, const std::wstring& folder) {
  std::wstring upper = folder;
  CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  const std::pair<std::wstring, std::wstring> marks[] = {{L"%UDIR%", upper}, {L"%DIR%", folder}};
  for (auto& e : c.expectations) {
    for (const auto& [mark, value] : marks) {
      // The search goes on behind the inserted value, so a folder name containing the mark cannot
      // make it loop for ever.
      for (size_t p = e.text.find(mark); p != std::wstring::npos; p = e.text.find(mark, p + value.size())) {
        e.text.replace(p, mark.size(), value);
      }
    }
  }
}

// Works by claiming: expected errors take their boxes and log lines first, then boxes shown on
// purpose are taken, and what stays unclaimed is either an unexpected box or a printed line. With
// another order, error lines would count as printed text.
std::vector<std::wstring> CompareRun(const TScriptCase& expected, const TRunResult& run) {
  std::vector<std::wstring> failures;
  if (!run.abortReason.empty()) failures.push_back(run.abortReason);

  std::vector<std::wstring> log;
  for (const auto& line : run.logLines) log.push_back(StripLogPrefix(line));
  std::vector<bool> logUsed(log.size(), false);
  std::vector<bool> boxUsed(run.boxes.size(), false);

  // Errors first: each takes its message box and its log line, whichever were shown.
  bool anyError = false;
  for (const auto& e : expected.expectations) {
    if (!e.isError) continue;
    anyError = true;
    bool matched = false;
    for (size_t i = 0; i < run.boxes.size(); ++i) {
      // Stops at the first free match, so the same error stated twice needs two boxes or two log
      // lines.
      if (!boxUsed[i] && BoxForm(run.boxes[i]) == BoxForm(e.text)) {
        boxUsed[i] = matched = true;
        break;
      }
    }
    for (size_t i = 0; i < log.size(); ++i) {
      if (!logUsed[i] && CollapseBlanks(log[i]) == CollapseBlanks(e.text)) {
        logUsed[i] = matched = true;
        break;
      }
    }
    if (!matched) failures.push_back(L"expected error not reported: " + e.text);
  }
  for (const auto& text : expected.expectedBoxes) {
    bool shown = false;
    for (size_t i = 0; i < run.boxes.size(); ++i) {
      // No break here: one directive claims every free box of this text. A second directive with
      // the same text would find none left.
      if (!boxUsed[i] && BoxForm(run.boxes[i]) == BoxForm(text)) boxUsed[i] = shown = true;
    }
    if (!shown) failures.push_back(L"expected message box not shown: " + text);
  }
  for (size_t i = 0; i < run.boxes.size(); ++i) {
    if (!boxUsed[i]) failures.push_back(L"unexpected message box: " + CollapseBlanks(run.boxes[i]));
  }

  // The remaining log lines are the printed ones, in order.
  std::vector<std::wstring> printed;
  for (size_t i = 0; i < log.size(); ++i) {
    if (!logUsed[i]) printed.push_back(log[i]);
  }
  size_t next = 0;
  for (const auto& e : expected.expectations) {
    if (e.isError) continue;
    if (next >= printed.size()) {
      failures.push_back(L"missing printed line: " + e.text);
    } else if (printed[next] != e.text) {
      failures.push_back(L"printed line " + std::to_wstring(next + 1) + L": expected \"" + e.text +
                         L"\", got \"" + printed[next] + L"\"");
    }
    // Advances even when a line is missing, so lines are compared by position: printed b, a
    // against expected a, b gives two failures.
    ++next;
  }
  for (; next < printed.size(); ++next) failures.push_back(L"unexpected printed line: " + printed[next]);

  // After an abort the exit code need not come from the script: a run ended from outside carries
  // the code given to TerminateProcess.
  if (run.abortReason.empty()) {
    if (expected.exitCode) {
      if (run.exitCode != *expected.exitCode) {
        failures.push_back(L"exit code " + std::to_wstring(run.exitCode) + L", expected " +
                           std::to_wstring(*expected.exitCode));
      }
    } else if (anyError && run.exitCode == 0) {
      failures.push_back(L"exit code 0 after an error");
    } else if (!anyError && run.exitCode != 0) {
      failures.push_back(L"exit code " + std::to_wstring(run.exitCode) + L", expected 0");
    }
  }
  return failures;
}

std::wstring StripLogPrefix(const std::wstring& line) {
  // dd?dd?dd dd?dd[?dd] followed by two blanks, "?" being any separator.
  auto digits = [&](size_t at) { return at + 1 < line.size() && IsDigit(line[at]) && IsDigit(line[at + 1]); };
  if (!(digits(0) && digits(3) && digits(6) && line.size() > 14 && line[8] == L' ' && digits(9) &&
        digits(12))) {
    return line;
  }
  size_t end = 14;
  // With seconds the prefix ends at 17 instead of 14. The length tests also keep the position
  // given to compare within the line.
  if (digits(15) && line.size() > 17 && line[14] != L' ') end = 17;
  if (line.compare(end, 2, L"  ") != 0) return line;
  return line.substr(end + 2);
}

std::vector<std::wstring> ParseBoxRecords(const std::wstring& stream) {
  std::vector<std::wstring> boxes;
  static const std::wstring kStart = L"MsgBox [";
  size_t pos = stream.find(kStart);
  while (pos != std::wstring::npos) {
    const size_t textStart = stream.find(L"] ", pos);
    if (textStart == std::wstring::npos) break;
    // The record ends at " -> answer" followed by a line feed.
    size_t end = textStart;
    size_t arrow = std::wstring::npos;
    while ((end = stream.find(L" -> ", end)) != std::wstring::npos) {
      size_t d = end + 4;
      if (d < stream.size() && stream[d] == L'-') ++d;
      const size_t firstDigit = d;
      while (d < stream.size() && IsDigit(stream[d])) ++d;
      // The answer must be a whole number that ends the line or the stream. In "A = 1 -> 2 -> 1"
      // the first arrow is followed by 2 and a blank, so it stays in the text, and the second ends
      // the record.
      if (d > firstDigit && (d == stream.size() || stream[d] == L'\n' || stream[d] == L'\r')) {
        arrow = end;
        break;
      }
      end += 4;
    }
    // A record cut off before its answer takes the rest of the stream as its text.
    if (arrow == std::wstring::npos) {
      boxes.push_back(stream.substr(textStart + 2));
      break;
    }
    boxes.push_back(stream.substr(textStart + 2, arrow - textStart - 2));
    pos = stream.find(kStart, arrow);
  }
  return boxes;
}

std::wstring DecodeFileText(const std::string& bytes) {
  const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() >= 2 && u[0] == 0xFF && u[1] == 0xFE) {
    // An odd last byte is dropped: 7 bytes give (7 - 2) / 2 = 2 characters.
    std::wstring text((bytes.size() - 2) / 2, L'\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<wchar_t>(u[2 + 2 * i] | (u[3 + 2 * i] << 8));
    return text;
  }
  size_t skip = (bytes.size() >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) ? 3 : 0;
  const char* data = bytes.data() + skip;
  const int size = static_cast<int>(bytes.size() - skip);
  if (size == 0) return {};
  UINT codePage = CP_UTF8;
  // The flag makes the call return 0 on bytes that are not valid UTF-8; that result is what
  // selects the ANSI code page.
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, data, size, nullptr, 0);
  if (n == 0) {
    codePage = CP_ACP;
    n = MultiByteToWideChar(CP_ACP, 0, data, size, nullptr, 0);
  }
  std::wstring text(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, data, size, text.data(), n);
  return text;
}

// A line feed ends a line and does not start another: "a\r\n\r\nb\n" gives "a", "" and "b". Only
// one carriage return before it is removed.
std::vector<std::wstring> SplitLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace trova::scripttest

// Test helper of the checker tests: a script given as text is read, prepared and
// checked; the outcome holds every report the check made (message and location as the
// log writes them).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "trova/interp/base/test_support.h"
#include "trova/interp/check/checker.h"
#include "trova/interp/core/script.h"
#include "trova/interp/load/reader.h"
#include "trova/interp/prepare/prepare.h"

namespace trova::testing {

struct CheckOutcome {
  bool prepared = false;              // the load and the preparation passed
  std::vector<std::wstring> reports;  // log lines: message, two blanks, location
  std::wstring First() const { return reports.empty() ? std::wstring() : reports.front(); }
};

inline std::vector<std::wstring>& CapturedLogLines() {
  static std::vector<std::wstring> lines;
  return lines;
}

inline void CaptureLogLine(TUScript&, const std::wstring& line) { CapturedLogLines().push_back(line); }

// Lines separated by "\n".
inline std::vector<std::wstring> SplitScript(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(L'\n', start);
    lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return lines;
}

// Reads (fileName empty: the text is the script), prepares and checks.
inline CheckOutcome CheckLines(TUScript& s, std::vector<std::wstring> lines,
                               const std::wstring& fileName = std::wstring()) {
  CheckOutcome o;
  CapturedLogLines().clear();
  s.Hooks.LogSink = &CaptureLogLine;
  TReadTqvFile reader;
  reader.creUscrptFil(lines, fileName);
  if (!reader.LoadError.empty()) {
    o.reports.push_back(L"load: " + reader.LoadError);
    return o;
  }
  FReLoad(s, lines);
  o.prepared = !s.AbortFlag;
  if (o.prepared) CheckProcedures(s);
  o.reports = CapturedLogLines();
  return o;
}

inline CheckOutcome CheckText(TUScript& s, const std::wstring& text) {
  return CheckLines(s, SplitScript(text));
}

// One script and the first report its check gives.
struct CheckRow {
  const wchar_t* script;    // lines separated by "\n"
  const wchar_t* expected;  // the first report as logged; "" when the script passes
};

// Checks each script (with tail appended) in a script object of its own: the first
// report is the expected one, and no second report follows.
template <size_t N>
void ExpectCheckRows(const CheckRow (&rows)[N], const std::wstring& tail = std::wstring()) {
  for (const CheckRow& row : rows) {
    TUScript s;
    const CheckOutcome o = CheckText(s, row.script + tail);
    EXPECT_EQ(ToUtf8(o.First()), ToUtf8(row.expected)) << "script: " << ToUtf8(row.script);
    EXPECT_LE(o.reports.size(), 1u) << "script: " << ToUtf8(row.script);
  }
}

}  // namespace trova::testing

// What a test script expects of its run, stated in its comments, and the comparison of
// a finished run with it:
//   // expect: TEXT          the next printed (logged) line
//   // expect error: TEXT    a reported error: its message and "at line N: source" as the
//                            log writes it (whitespace layout is free), or a message box
//   // expect exit: N        the process exit code (default: 0, or non-zero when an
//                            error is expected)
//   // params: a "b c"       parameters after the script name on the command line
//   // script: NAME          play NAME (beside this script) instead of this script
//   // timeout: SECONDS      longest run (default 30)
//   // skip: REASON          the script is not run
//   // press stop: MS        the STOP button is pressed MS milliseconds after the
//                            script's first printed line showed the print window
// In expected texts %DIR% stands for the script's folder and %UDIR% for it in upper case.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace trova::scripttest {

struct TExpectation {
  bool isError = false;
  std::wstring text;
};

struct TScriptCase {
  std::vector<TExpectation> expectations;  // in the order the script states them
  std::optional<int> exitCode;
  std::wstring params;
  std::wstring script;  // not empty: the file to play instead
  int timeoutSeconds = 30;
  std::wstring skipReason;  // not empty: skipped
  int pressStopAfterMs = -1;  // -1: STOP is not pressed
  // Texts of boxes the script shows on purpose: every box of such a text is expected,
  // and at least one must come.
  std::vector<std::wstring> expectedBoxes;
};

TScriptCase ParseScriptCase(const std::vector<std::wstring>& scriptLines);

// Replaces %DIR% and %UDIR% in the expected texts.
void ExpandPlaceholders(TScriptCase& c, const std::wstring& folder);

struct TRunResult {
  int exitCode = 0;
  std::vector<std::wstring> logLines;  // as written to the log file
  std::vector<std::wstring> boxes;     // texts of the message boxes the run showed
  std::wstring abortReason;            // timeout, stray box, start failure
};

// Differences between what the case expects and what the run did; empty when it passed.
std::vector<std::wstring> CompareRun(const TScriptCase& expected, const TRunResult& run);

// A log line without its time prefix ("yy/mm/dd hh:nn  " or with seconds).
std::wstring StripLogPrefix(const std::wstring& line);

// Message-box records of the library's test hook in a captured error stream:
// "MsgBox [caption] text -> answer", one after the other.
std::vector<std::wstring> ParseBoxRecords(const std::wstring& stream);

// Text of a file in UTF-16 (mark), UTF-8 (with or without mark) or the ANSI code page.
std::wstring DecodeFileText(const std::string& bytes);
std::vector<std::wstring> SplitLines(const std::wstring& text);

}  // namespace trova::scripttest

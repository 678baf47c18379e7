/*
 * Pins the command-line and script-text functions with tables of inputs and expected results, each
 * row naming itself when it fails. The parser gets ready-made argument lists, so no result depends
 * on how the test program was started. For the splitter the expected value is not written down:
 * CommandLineToArgvW splits the same line, and both lists must agree.
 */
#include "trova/shell/command_line.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

namespace trova {
namespace {

TEST(CommandLine, RunModeScriptAndParameters) {
  // `script` is the joined text with its CRs, so a row also shows where an argument went: after
  // "/A" the later ones go to `out` and never into the script.
  struct Row {
    std::vector<std::wstring> args;
    int32_t mode;
    std::wstring script;
    std::wstring out;
    bool hide;
  } rows[] = {
      {{}, kRunInteractive, L"", L"", false},
      {{L"s.TQV", L"a", L"b"}, kRunCommandLine, L"s.TQV\ra\rb", L"", false},
      {{L"/NI", L"s.TQV"}, kRunCommandLine, L"s.TQV", L"", true},
      {{L"/ni", L"s.TQV"}, kRunCommandLine, L"s.TQV", L"", true},
      {{L"s.TQV", L"/NI"}, kRunCommandLine, L"s.TQV\r/NI", L"", false},  // only the first counts
      {{L"/k", L"s.TQV", L"p"}, kRunHandOverPlay, L"s.TQV\rp", L"", false},
      {{L"/K", L"s.TQV"}, kRunHandOverPlay, L"s.TQV", L"", false},
      {{L"/l", L"s.TQV"}, kRunHandOverLoad, L"s.TQV", L"", false},
      {{L"/L", L"s.TQV"}, kRunHandOverLoad, L"s.TQV", L"", false},
      {{L"/a", L"in.ORG"}, kRunConvert, L"in.ORG", L"", false},
      {{L"/A", L"in.TQV", L"x", L"out"}, kRunConvert, L"in.TQV", L"out", false},  // last wins
      {{L"TROVA_REBOOT_$2"}, kRunCommandLine, L"", L"", false},
      {{L"s.TQV", L"a", L"TROVA_REBOOT_$2", L"b"}, kRunCommandLine, L"s.TQV\ra", L"", false},
      {{L"/x", L"s.TQV"}, kRunCommandLine, L"/x\rs.TQV", L"", false},
  };
  for (const auto& row : rows) {
    const TCommandLine cl = ParseCommandLine(row.args);
    // Only a label for the failure message; the row without arguments has no args[0] to read.
    const std::wstring name = row.args.empty() ? L"(none)" : row.args[0];
    EXPECT_EQ(cl.RunMode, row.mode) << name;
    EXPECT_EQ(cl.CommandLineScript, row.script) << name;
    EXPECT_EQ(cl.ConvertOutFile, row.out) << name;
    EXPECT_EQ(cl.HideMainWindow, row.hide) << name;
  }
}

TEST(CommandLine, BrowserRecorderRun) {
  // A lower-case name behind a folder still counts, as the upper-cased argument is searched for
  // the name anywhere in it.
  EXPECT_TRUE(ParseCommandLine({L"C:\\t\\recbrowse_$temp$.tqv"}).FromBrowserRecorder);
  // In second place the same name is just a parameter of s.TQV.
  EXPECT_FALSE(ParseCommandLine({L"s.TQV", L"RECBROWSE_$TEMP$.TQV"}).FromBrowserRecorder);
}

TEST(ScriptText, FileAndParameters) {
  // "-R3" stays in the parameters here, since taking it out is the work of SplitScriptParameters.
  // In "  x.Tqv   p  " one blank is skipped as the separator and trimming removes the others.
  struct Row {
    std::wstring text;
    std::wstring file;
    std::wstring params;
  } rows[] = {
      {L"name", L"name.TQV", L""},
      {L"C:\\s\\name.tqv", L"C:\\s\\name.tqv", L""},
      {L"name.TQV -R3 a b", L"name.TQV", L"-R3 a b"},
      {L"name.TQV\ra\rb", L"name.TQV", L"a\rb"},
      {L"  x.Tqv   p  ", L"x.Tqv", L"p"},
      {L"dir.v2\\name", L"dir.v2\\name.TQV", L""},  // a dot in a folder is no extension
      {L"a.txt", L"a.TQV", L""},
  };
  for (const auto& row : rows) {
    const TScriptText t = SplitScriptText(row.text);
    EXPECT_EQ(t.File, row.file) << row.text;
    EXPECT_EQ(t.Parameters, row.params) << row.text;
  }
}

TEST(ScriptText, ParametersAndRepeatCount) {
  // The CR row shows what differs from blanks: "b c" keeps its quotes, "d e" stays one parameter,
  // and the doubled CR adds no empty one.
  struct Row {
    std::wstring text;
    bool cr;
    std::vector<std::wstring> params;
    int32_t repeat;
  } rows[] = {
      {L"-R3 a b", false, {L"a", L"b"}, 3},
      {L"-r2", false, {}, 2},
      {L"-Rx a", false, {L"-Rx", L"a"}, 0},
      {L"-R", false, {L"-R"}, 0},
      {L"a  \"b c\"  d", false, {L"a", L"b c", L"d"}, 0},
      {L"x\"y z\"w", false, {L"xy zw"}, 0},
      {L"a\r-R4\r\"b c\"\r\rd e", true, {L"a", L"\"b c\"", L"d e"}, 4},
      {L"-R5 -R6", false, {}, 6},
  };
  for (const auto& row : rows) {
    std::vector<std::wstring> params;
    // Starts at 0, so the rows that expect 0 show that "-R" and "-Rx" leave the count untouched.
    int32_t repeat = 0;
    SplitScriptParameters(row.text, row.cr, params, repeat);
    EXPECT_EQ(params, row.params) << row.text;
    EXPECT_EQ(repeat, row.repeat) << row.text;
  }
}

TEST(ScriptText, ProgramFolderRelativeNames) {
  // Ends with a backslash because the function joins folder and name without adding one.
  const std::wstring exe = L"C:\\Apps\\Trova\\";
  EXPECT_EQ(ResolveExeRelativePath(L".\\s.TQV", exe), L"C:\\Apps\\Trova\\s.TQV");
  EXPECT_EQ(ResolveExeRelativePath(L"./s.TQV", exe), L"C:\\Apps\\Trova\\s.TQV");
  // The last folder, Trova, is dropped and "lib\s.TQV" is put after "C:\Apps\".
  EXPECT_EQ(ResolveExeRelativePath(L"..\\lib\\s.TQV", exe), L"C:\\Apps\\lib\\s.TQV");
  EXPECT_EQ(ResolveExeRelativePath(L"../s.TQV", exe), L"C:\\Apps\\s.TQV");
  // A bare name is not tied to the program folder; it comes back as it is.
  EXPECT_EQ(ResolveExeRelativePath(L"s.TQV", exe), L"s.TQV");
  EXPECT_EQ(ResolveExeRelativePath(L"D:\\x\\s.TQV", exe), L"D:\\x\\s.TQV");
}

}  // namespace
}  // namespace trova

namespace trova {
namespace {

// A line whose quotes only open and close arguments is split as the system splits it;
// any other is left to the system.
TEST(CommandLine, PlainLinesSplitAsTheSystemSplitsThem) {
  // The lines cover tabs and runs of blanks, quotes in mid-word, backslashes with no quote after
  // them, a missing closing quote in the program name and in an argument, and lines without
  // arguments.
  const std::vector<std::wstring> plain = {
      L"Trova.exe",
      L"Trova.exe script.tqv",
      L"\"C:\\Program Files\\Trova\\Trova.exe\" Z:\\tmp\\a.tqv",
      L"\"C:\\Trova.exe\"  \t /k  \"C:\\My Scripts\\run it.tqv\"  p1 \"p 2\"  ",
      L"Trova.exe a\"b c\"d e",
      L"Trova.exe C:\\dir\\ x\\\\y",
      L"Trova.exe \"unclosed quote to the end",
      L"\"Trova.exe\"",
      L"\"Trova.exe",
      L"Trova.exe   ",
  };
  for (const std::wstring& line : plain) {
    // The characters are cut to narrow ones for the trace, which keeps these ASCII lines readable.
    SCOPED_TRACE(std::string(line.begin(), line.end()));
    // The old entry must be gone afterwards, also for the lines that give no arguments at all.
    std::vector<std::wstring> ours = {L"replaced"};
    ASSERT_TRUE(SplitPlainCommandLine(line, ours));
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(line.c_str(), &argc);
    // Stops here on failure, since the loop below reads argv.
    ASSERT_NE(argv, nullptr);
    std::vector<std::wstring> system;
    // Starts at 1 because the system's list begins with the program name, which the splitter
    // leaves out.
    for (int i = 1; i < argc; ++i) system.emplace_back(argv[i]);
    LocalFree(argv);
    EXPECT_EQ(ours, system);
  }
  // Each line has a quote after a backslash, two quotes in a row, or text directly behind the
  // program name's closing quote.
  const std::vector<std::wstring> others = {
      L"Trova.exe \"C:\\dir\\\" x", L"Trova.exe a\\\"b", L"Trova.exe \"\"", L"Trova.exe \"a\"\"b\"",
      L"\"Trova.exe\"x.tqv",
  };
  for (const std::wstring& line : others) {
    SCOPED_TRACE(std::string(line.begin(), line.end()));
    std::vector<std::wstring> ours = {L"kept"};
    EXPECT_FALSE(SplitPlainCommandLine(line, ours));
    // ProcessArguments appends the system's arguments to the same vector after a refusal, so
    // anything left in it would come out in front of them.
    EXPECT_EQ(ours, std::vector<std::wstring>{L"kept"});
  }
}

}  // namespace
}  // namespace trova

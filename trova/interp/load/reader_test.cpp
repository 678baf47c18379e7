/*
 * Runs the reader on small scripts and compares the resulting program text, the error message or
 * the change flag. Scripts come either as a line list without a file, as fixtures in the loading
 * folder, or as files written to a scratch folder when times and locks matter. Relative includes
 * depend on the current directory, so the tests that use them set it for the length of the load.
 * The last test works on the constant registry without loading anything.
 */
#include "trova/interp/load/reader.h"

#include <gtest/gtest.h>

#include "trova/common/paths.h"
#include "trova/common/strconv.h"
#include "trova/common/win_handle.h"
#include "trova/interp/load/loading_test_support.h"

namespace trova {
namespace {

using Lines = std::vector<std::wstring>;
using testing::CurrentDirScope;
using testing::LoadingDir;
using testing::MinutesLater;
using testing::ScratchFolder;
using testing::SetWriteTime;
using testing::ToUtf8;

// Loads the lines as an unsaved main body (no file).
Lines Load(Lines body, TReadTqvFile* reader = nullptr) {
  // Without a reader from the caller a fresh one is used, so no file times or constants carry over
  // between cases. The helper expects success, so error cases call creUscrptFil themselves.
  TReadTqvFile local;
  TReadTqvFile& r = reader ? *reader : local;
  testing::LoadingDirScope dir;
  r.creUscrptFil(body, L"");
  EXPECT_EQ(ToUtf8(r.LoadError), "");
  return body;
}

TEST(LoadingReader, NormalisesLines) {
  // Each expected list starts with the wrapper line. Its FEND stands before the first header, or
  // at the end when there is none. A continued line leaves an empty entry and the joined text
  // stands on the last line of the group, so the line count is kept.
  const struct {
    const char* name;
    Lines in;
    Lines out;
  } cases[] = {
      {"empty main file", {}, {L"PROCEDURE __MAIN__()", L"FEND"}},
      {"function first",
       {L"function f()", L"result = 1", L"fend"},
       {L"PROCEDURE __MAIN__()", L"FEND", L"FUNCTION F()", L"RESULT = 1", L"FEND"}},
      {"continued header gets FEND before its first line",
       {L"x = 1", L"FUNCTION f(a, _", L"  b)", L"RESULT = a", L"FEND"},
       {L"PROCEDURE __MAIN__()", L"X = 1", L"FEND", L"", L"FUNCTION F(A, B)", L"RESULT = A", L"FEND"}},
      {"header over three lines",
       {L"FUNCTION f(a, _", L"b, _", L"c)", L"RESULT = a", L"FEND"},
       {L"PROCEDURE __MAIN__()", L"FEND", L"", L"", L"FUNCTION F(A, B, C)", L"RESULT = A", L"FEND"}},
      {"name ending in underscore continues",
       {L"a = b_", L"+ 1"},
       {L"PROCEDURE __MAIN__()", L"", L"A = B+ 1", L"FEND"}},
      {"comment cut before the continuation test",
       {L"a = 1 + _ // more", L"2 // done", L"s = \"x//y\" // c"},
       {L"PROCEDURE __MAIN__()", L"", L"A = 1 + 2", L"S = \"x//y\"", L"FEND"}},
      {"member names and strings keep case",
       {L"obj.Visible = x", L"print \"Mixed\"", L"obj.sub.Item(1).Name = \"A\""},
       {L"PROCEDURE __MAIN__()", L"OBJ.Visible = X", L"PRINT \"Mixed\"", L"OBJ.sub.Item(1).Name = \"A\"", L"FEND"}},
      {"lower-case DEF_DLL keeps its case",
       {L"def_dll MessageBoxW(hwnd, wstring, wstring, uint): int: User32.dll"},
       {L"PROCEDURE __MAIN__()", L"DEF_DLL MessageBoxW(hwnd, wstring, wstring, uint): int: User32.dll", L"FEND"}},
      {"text block lines stay as read",
       {L"textblock t", L"  call x // not a call", L"CONST Q = 1", L"  endtextblock // end", L"y = 1"},
       {L"PROCEDURE __MAIN__()", L"TEXTBLOCK T", L"  call x // not a call", L"CONST Q = 1", L"ENDTEXTBLOCK", L"Y = 1",
        L"FEND"}},
      {"ideographic spaces and tabs become blanks outside quotes",
       {L"\tprint\u3000\"a\tb\u3000c\"\t", L"\u3000x =\t1"},
       {L"PROCEDURE __MAIN__()", L"PRINT \"a\tb\u3000c\"", L"X = 1", L"FEND"}},
      {"modules are numbered in order of first appearance",
       {L"MODULE b", L"ENDMODULE", L"CLASS a", L"ENDCLASS", L"module B", L"endmodule"},
       {L"PROCEDURE __MAIN__()", L"FEND", L"MODULE B 0", L"ENDMODULE", L"CLASS A 1", L"ENDCLASS", L"MODULE B 0",
        L"ENDMODULE"}},
      {"no include for CALL in a string or inside a word",
       {L"MYCALL X", L"print \"CALL X\""},
       {L"PROCEDURE __MAIN__()", L"MYCALL X", L"PRINT \"CALL X\"", L"FEND"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Load(c.in), c.out) << c.name;
}

TEST(LoadingReader, ContinuationPendingAtFileEndStaysInItsFile) {
  const Lines got = Load({L"print 1", L"CALL lib\\sub (x)\\leaf", L"a = 1 + _"});
  // The open continuation is closed on its own line; the include's wrapper is untouched.
  ASSERT_GE(got.size(), 6u);
  // Index 0 is the wrapper, then come print, CALL and the open line at 3. The joined text "a = 1 +
  // " loses its last blank.
  EXPECT_EQ(got[3], L"A = 1 +");
  EXPECT_EQ(got[4], L"FEND");
  // The brackets in the folder name become full-width, so that they cannot be read as an argument
  // list.
  EXPECT_EQ(got[5], L"PROCEDURE LIB\\SUB （X）\\LEAF.TQV()");
}

TEST(LoadingReader, IncludesAreDetectedAndReadOnce) {
  const Lines got = Load({L"IF A THEN CALL lib\\common", L"A = 1; call LIB\\COMMON(1, 2)", L"CALL lib/common.tqv",
                          L"CALL lib/common(\"a/b\")"});
  // CALL is found in the middle of a line too, as a blank stands in front of it.
  EXPECT_EQ(got[1], L"IF A THEN CALL LIB\\COMMON.TQV");
  EXPECT_EQ(got[2], L"A = 1; CALL LIB\\COMMON.TQV(1, 2)");
  // The extension written in the script keeps its lower case, like other text after a dot; the
  // file is still recognised, because the lookup key is in upper case.
  EXPECT_EQ(got[3], L"CALL LIB\\COMMON.tqv");
  // Only the path's slashes turn round, not those inside a string argument.
  EXPECT_EQ(got[4], L"CALL LIB\\COMMON.TQV(\"a/b\")");
  // Four calls with different case, slashes and arguments lead to one file, so its wrapper may
  // appear only once.
  size_t wrappers = 0;
  for (const auto& l : got) wrappers += l == L"PROCEDURE LIB\\COMMON.TQV()";
  EXPECT_EQ(wrappers, 1u);
}

TEST(LoadingReader, LoadErrors) {
  // The CR in the expected text separates the message from the place of the CALL. A constant that
  // cannot be evaluated is reported without a place.
  const struct {
    const wchar_t* fixture;
    std::wstring error;
  } cases[] = {
      {L"missing_include.tqv",
       L"FILE Not Found :" + AsciiUpperCase(LoadingDir()) + L"\\NOTHERE.TQV\rat line 2: CALL NOTHERE"},
      // Inside an included file: that file's name and its own line.
      {L"missing_nested_include.tqv", L"FILE Not Found :LIB\\GONE.TQV\rLIB\\MISSING_INSIDE.TQV: at line 3: CALL GONE"},
      {L"bad_call_const.tqv", L"Syntax Error: CALL UNKNOWN_NAME + \"\\x.tqv\""},
  };
  for (const auto& c : cases) {
    testing::LoadingDirScope dir;
    TReadTqvFile r;
    Lines lines;
    r.creUscrptFil(lines, LoadingDir() + L"\\" + c.fixture);
    EXPECT_EQ(ToUtf8(r.LoadError), ToUtf8(c.error)) << ToUtf8(c.fixture);
  }
  TReadTqvFile r;
  // The first FEND comes before any header, where only the reader itself may put one.
  Lines lines = {L"x = 1", L"FEND", L"FUNCTION f()", L"FEND"};
  r.creUscrptFil(lines, L"");
  EXPECT_EQ(ToUtf8(r.LoadError), "Position of the FEND sentence is strange");
}

// At the root of a drive the current directory ends in a backslash already.
TEST(LoadingReader, IncludeAtDriveRootGetsOneBackslash) {
  TReadTqvFile r;
  {
    CurrentDirScope root(L"C:\\");
    ASSERT_TRUE(root.ok());
    Lines lines = {L"CALL trova_no_such_file"};
    r.creUscrptFil(lines, L"");
  }
  EXPECT_EQ(ToUtf8(r.LoadError), "FILE Not Found :C:\\TROVA_NO_SUCH_FILE.TQV\rat line 1: CALL TROVA_NO_SUCH_FILE");
}

// A file held open by another program is retried, and when it stays locked the load
// fails instead of going on without the file's lines.
TEST(LoadingReader, LockedFileIsALoadError) {
  const ScratchFolder dir;
  const std::wstring main = dir.Write(L"locked_main.tqv", "CALL locked_inc\r\nprint 1\r\n");
  const std::wstring inc = dir.Write(L"locked_inc.tqv", "print 2\r\n");
  // The two rounds reach different code: the main file fails at the start of creUscrptFil, the
  // included one while its CALL is expanded.
  for (const std::wstring& locked : {main, inc}) {
    CurrentDirScope inDir(dir.path());
    // Share mode 0 makes other attempts to open the file fail for as long as this handle is open.
    UniqueHandle lock(CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock.valid());
    TReadTqvFile r;
    Lines lines;
    r.creUscrptFil(lines, main);
    lock.reset();
    // An included file is reported by its upper-cased key and the main file by its path as given,
    // so both sides are compared in upper case.
    const std::wstring error = AsciiUpperCase(r.LoadError);
    EXPECT_EQ(error.rfind(L"CREUSCRPTFIL:", 0), 0u) << ToUtf8(r.LoadError);
    EXPECT_NE(error.find(AsciiUpperCase(locked)), std::wstring::npos) << ToUtf8(r.LoadError);
  }
}

TEST(LoadingReader, CheckFlagFollowsEachFileByPath) {
  const ScratchFolder dir;
  const std::wstring a = dir.Write(L"a.tqv", "CALL inc\r\nprint 1\r\n");
  const std::wstring b = dir.Write(L"b.tqv", "print 2\r\n");
  const std::wstring inc = dir.Write(L"inc.tqv", "print 3\r\n");
  // The main file's relative includes resolve against the current directory.
  const CurrentDirScope inDir(dir.path());
  TReadTqvFile r;
  Lines lines;
  // Loads with the same reader each time, as the recorded times live in it; the lines are cleared
  // so that nothing is left from the previous script.
  auto load = [&](const std::wstring& path) {
    lines.clear();
    const bool changed = r.creUscrptFil(lines, path);
    EXPECT_EQ(ToUtf8(r.LoadError), "");
    return changed;
  };
  EXPECT_TRUE(load(a));
  // Both files were recorded by the first load and neither has been written since.
  EXPECT_FALSE(load(a));
  // Another script is new to the reader even though a script was read before.
  EXPECT_TRUE(load(b));
  // Reading b did not drop the recorded times of a and its include.
  EXPECT_FALSE(load(a));
  // A newer included file makes the next load report a change.
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // One minute ahead of now is later than the recorded time, whatever the resolution of the file
  // system.
  SetWriteTime(inc, MinutesLater(now, 1));
  EXPECT_TRUE(load(a));
  // The load before recorded the new time, so the change is reported once.
  EXPECT_FALSE(load(a));
  // With no times recorded, the files count as new although nothing was written.
  r.FileTimes.clear();
  EXPECT_TRUE(load(a));
}

TEST(LoadingReader, IncludeProcNameAndFolder) {
  // Only the brackets in folder names are replaced; those of the argument list after the file name
  // stay.
  EXPECT_EQ(IncludeProcName(L"C:\\A (1)\\B(2)\\LIB.TQV(1, 2)"), L"C:\\A （1）\\B（2）\\LIB.TQV(1, 2)");
  // Both kinds of slash separate folders, and the closing one remains part of the result.
  EXPECT_EQ(ExtractDirAny(L"C:\\A/B\\x.tqv"), L"C:\\A/B\\");
  EXPECT_EQ(TrimBlanks(L"\x3000\t a b \t\x3000"), L"a b");
}

TEST(LoadingConstExpr, Values) {
  TReadTqvFile r;
  // Without a string in it the sum is not worked out and the text is stored as it is.
  r.AddConst(L"CONST A = 5 - 3");
  // The "$" marks a hexadecimal number, so $10 is stored as 16.
  r.AddConst(L"CONST B = $10");
  r.AddConst(L"CONST C = 1E5");
  r.AddConst(L"CONST D = 1.50");
  // The first definition of a name wins, so A keeps "5 - 3".
  r.AddConst(L"CONST A = 99");
  r.AddConst(L"CONST E = D + \"x\"");
  // The mark for a double quote is replaced only in upper case; the lower-case one stays as text.
  r.AddConst(L"CONST F = \"q<#DBL>\" + \"<#dbl>\"");
  r.AddConst(L"CONST G = (1 + 2) + \"a\"");
  // NOPE is not registered, so evaluation fails and the constant keeps its expression text.
  r.AddConst(L"CONST H = NOPE + \"a\"");
  r.AddConst(L"CONST I = 1E+5");
  r.AddConst(L"CONST J = 1E+15 + \"\"");
  const struct {
    const wchar_t* name;
    const wchar_t* value;
  } cases[] = {
      {L"A", L"5 - 3"}, {L"B", L"16"}, {L"C", L"1E5"},       {L"D", L"1.5"},         {L"E", L"1.5x"},
      {L"F", L"q\"<#dbl>"}, {L"G", L"3a"}, {L"H", L"NOPE + \"a\""}, {L"I", L"100000"},
      {L"J", L"1E+15"},
  };
  for (const auto& c : cases) {
    auto it = r.LoadConstNames.find(c.name);
    ASSERT_NE(it, r.LoadConstNames.end()) << ToUtf8(c.name);
    // The map holds an index into LoadConstValues, not the value itself.
    EXPECT_EQ(ToUtf8(r.LoadConstValues[size_t(it->second)]), ToUtf8(c.value)) << ToUtf8(c.name);
  }
  bool failed = false;
  EXPECT_EQ(r.EvalConstExpr(L"\"open", failed), L"\"open");
  EXPECT_TRUE(failed);
  // The flag is still true from the call above, so this also shows that a successful evaluation
  // clears it.
  EXPECT_EQ(r.EvalConstExpr(L"GET_CUR_DIR + \"\\x\"", failed), GetCurrentDirStr() + L"\\x");
  EXPECT_FALSE(failed);
  r.Reset();
  EXPECT_TRUE(r.LoadConstNames.empty());
}

}  // namespace
}  // namespace trova

/*
 * Tests the builder's steps one at a time: the arguments, the output path, the script text and the
 * resources. They are called directly, not through BuildExecutable, so no Trova.exe is needed. The
 * stored script is decoded again and compared with what the reader gives for the same file. The
 * resources are written into a copy of the running test program and read back from it.
 */
#include "trova/tqv2exe/builder.h"

#include <gtest/gtest.h>

#include "trova/common/textfile.h"
#include "trova/interp/load/reader.h"
#include "trova/interp/base/test_support.h"
#include "trova/shell/exe_mode.h"
#include "trova/shell/resources.h"

namespace trova::tqv2exe {
namespace {

using trova::testing::ScratchFolder;

// The last parameter carries the address of the caller's vector; returning TRUE lets the
// enumeration go on to the next language.
BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
  reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
  return TRUE;
}

TEST(BuilderArguments, OptionsAnywhereAndBadInputRefused) {
  // The defaults let a refused row give only its arguments and false.
  struct Row {
    std::vector<std::wstring> args;
    bool ok;
    const wchar_t* script = L"";
    const wchar_t* flags = L"";
    const wchar_t* inherit = L"";
    const wchar_t* output = L"";
    bool show = false;
  };
  // The second row mixes lower and upper case and puts options on both sides of the script. Its /I
  // value has exactly four items, the most that is accepted, and the last row has one more.
  const Row rows[] = {
      {{L"a.tqv"}, true, L"a.tqv", L"", L"", L"", false},
      {{L"/o", L"a.tqv", L"/F", L"STILM", L"/i", L"749,636;2,2;2000;,", L"/X", L"b.exe"},
       true, L"a.tqv", L"STILM", L"749,636;2,2;2000;,", L"b.exe", true},
      {{L"/F", L"M", L"a.tqv"}, true, L"a.tqv", L"M", L"", L"", false},
      {{}, false},
      {{L"/O"}, false},                        // the tool menu without a loaded script
      {{L"a.tqv", L"/X"}, false},              // option without its value
      {{L"a.tqv", L"/Z"}, false},              // unknown option
      {{L"a.tqv", L"b.tqv"}, false},           // two scripts
      {{L"a.tqv", L"/F", L"SX"}, false},       // unknown letter
      {{L"a.tqv", L"/I", L"1;2;3;4;5"}, false},  // five items
  };
  for (const Row& row : rows) {
    TBuildOptions options;
    std::wstring error;
    const bool ok = ParseBuilderArguments(row.args, options, error);
    EXPECT_EQ(ok, row.ok) << trova::testing::ToUtf8(row.args.empty() ? L"(none)" : row.args[0]);
    // A refused call promises only a message. The options may be partly filled by then, so they
    // are not compared.
    if (!row.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(options.Script, row.script);
    EXPECT_EQ(options.Flags, row.flags);
    EXPECT_EQ(options.Inherit, row.inherit);
    EXPECT_EQ(options.Output, row.output);
    EXPECT_EQ(options.ShowResult, row.show);
  }
}

TEST(BuilderArguments, DefaultOutputIsTheScriptsNameBesideIt) {
  TBuildOptions options;
  // Only the last extension is replaced; the dot inside the name stays.
  options.Script = L"C:\\work\\my.script.tqv";
  EXPECT_EQ(OutputPath(options), L"C:\\work\\my.script.exe");
  options.Output = L"C:\\out\\x.exe";
  EXPECT_EQ(OutputPath(options), L"C:\\out\\x.exe");
}

// What the builder stores is what the runner plays: the reader's program text of the
// script and its includes, behind the marker, in the encoded form.
TEST(BuilderScript, TheRunnerGetsTheReadersProgramText) {
  ScratchFolder folder;
  // The include has a comment outside a text block and the main file has the same signs inside
  // one, so both cases pass through the reader. The bytes C3 A4 are one non-ASCII letter in UTF-8,
  // which has to survive the encoding as well.
  folder.Write(L"lib.tqv", "PROCEDURE Greet(x)\r\n  PRINT \"hi \" + x // a comment\r\nFEND\r\n");
  const std::wstring main = folder.Write(
      L"main.tqv", "CALL lib.tqv\r\nGreet(\"\xC3\xA4\")\r\nTEXTBLOCK T\r\n  kept // as is\r\nENDTEXTBLOCK\r\n");
  std::wstring text, error;
  ASSERT_TRUE(EmbeddedScriptText(main, text, error)) << trova::testing::ToUtf8(error);

  TReadTqvFile reader;
  std::vector<std::wstring> expected;
  {
    // EmbeddedScriptText changes to the script's folder by itself, but a direct call of the reader
    // does not, and "CALL lib.tqv" would not be found from another folder.
    trova::testing::CurrentDirScope inFolder(folder.path());
    reader.creUscrptFil(expected, main);
  }
  ASSERT_TRUE(reader.LoadError.empty());

  std::vector<std::wstring> stored = SplitTextLines(text);
  EXPECT_NE(stored.front(), expected.front());  // encoded, not plain
  // Decodes the lines in place, so from here on the vector holds plain text.
  EXPECT_TRUE(reader.DecodeScript(stored, L""));
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored.front(), L"__TROVA_EMBEDDED_SCRIPT_V1__");
  // The reader's own text has no marker, so it is removed before the two are compared.
  stored.erase(stored.begin());
  EXPECT_EQ(stored, expected);
}

TEST(BuilderScript, AMissingOrBrokenScriptIsReported) {
  ScratchFolder folder;
  std::wstring text, error;
  EXPECT_FALSE(EmbeddedScriptText(folder.File(L"none.tqv"), text, error));
  EXPECT_NE(error.find(L"none.tqv"), std::wstring::npos);
  // This file exists and passes the first check; the failure comes from the reader, which cannot
  // load the include, and its LoadError becomes the message.
  const std::wstring broken = folder.Write(L"broken.tqv", "CALL missing_include.tqv\r\n");
  EXPECT_FALSE(EmbeddedScriptText(broken, text, error));
  EXPECT_FALSE(error.empty());
}

// The test program carries TEXT resources as windres writes them (one language, 0x0409):
// writing into a copy replaces them there and adds no second entry.
TEST(BuilderResources, ReplacedInTheLanguageTheProgramCarries) {
  ScratchFolder folder;
  // Windows does not allow a running program's file to be changed, so the resources go into a
  // copy.
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring copy = folder.File(L"copy.exe");
  ASSERT_TRUE(CopyFileW(self, copy.c_str(), FALSE));

  const std::wstring script = L"\x65E5\x672C line\r\nsecond";
  std::wstring error;
  // Three cases: a text that replaces an existing one, an empty text that has to come back as a
  // blank, and a name the program does not carry, which goes in under language 0.
  ASSERT_TRUE(WriteTextResources(copy, {{L"AddScript", TextResourceBytes(script)},
                                        {L"AddFlg", TextResourceBytes(L"")},
                                        {L"NewOne", TextResourceBytes(L"x")}},
                                 error))
      << trova::testing::ToUtf8(error);

  // Loaded as data only: the resources can be read and no code of the copy runs.
  HMODULE module = LoadLibraryExW(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  struct Found {
    const wchar_t* name;
    WORD language;
    std::wstring text;
  };
  const Found expected[] = {{L"AddScript", 0x0409, script}, {L"AddFlg", 0x0409, L" "}, {L"NewOne", 0, L"x"}};
  for (const Found& f : expected) {
    std::vector<WORD> languages;
    EnumResourceLanguagesW(module, L"TEXT", f.name, &CollectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    // The whole list is compared, so a second entry under another language fails the test even if
    // the right one is there too.
    EXPECT_EQ(languages, std::vector<WORD>{f.language}) << trova::testing::ToUtf8(f.name);
    HRSRC info = FindResourceW(module, f.name, L"TEXT");
    ASSERT_NE(info, nullptr);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, info)));
    EXPECT_EQ(DecodeResourceText(bytes, SizeofResource(module, info)), f.text);
  }
  // Windows cannot delete a file while it is mapped, so the copy is released before the scratch
  // folder goes out of scope. The resource pointers are not valid after this.
  FreeLibrary(module);
}

}  // namespace
}  // namespace trova::tqv2exe

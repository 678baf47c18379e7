// The word grammar of RECOSTATE: words escaped into well-formed XML, and the temporary
// file made anew, beside a name another process holds, in UTF-8 with a byte-order mark.
#include "trova/builtins/speech_grammar.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "trova/common/test_support.h"
#include "trova/common/win_handle.h"

namespace trova {
namespace {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

TEST(SpeechGrammar, WordsAreEscapedAndCleaned) {
  const struct {
    const wchar_t* word;
    const wchar_t* element;
  } rows[] = {
      {L"yes", L"<P>yes</P>"},
      {L"a<b", L"<P>a&lt;b</P>"},
      {L"Tom & Jerry", L"<P>Tom &amp; Jerry</P>"},
      {L"</P><P>x", L"<P>&lt;/P&gt;&lt;P&gt;x</P>"},
      {L"say \"hi\" 'there'", L"<P>say &quot;hi&quot; &apos;there&apos;</P>"},
      {L"\x65e5\x672c", L"<P>\x65e5\x672c</P>"},
  };
  for (const auto& row : rows) {
    const std::wstring grammar = BuildWordGrammar({row.word});
    EXPECT_NE(grammar.find(std::wstring(L"\r\n") + row.element + L"\r\n"), std::wstring::npos) << row.word;
  }
  EXPECT_EQ(BuildWordGrammar({L"yes", L"no"}),
            L"<GRAMMAR>\r\n<RULE NAME=\"request\" TOPLEVEL=\"ACTIVE\">\r\n<L PROPNAME=\"participants\">\r\n"
            L"<P>yes</P>\r\n<P>no</P>\r\n</L>\r\n</RULE>\r\n</GRAMMAR>\r\n");
  EXPECT_EQ(CleanGrammarWords({L" yes ", L"", L"\x3000", L"\x3000no\x3000", L"\x3000 \x3000"}),
            (std::vector<std::wstring>{L"yes", L"no"}));
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(SpeechGrammar, FileIsMadeAnewHeldWhileLoadingAndAvoidsAHeldName) {
  ScratchDir dir;
  const std::wstring fixed = dir / L"RECOSTATE_TMP.xml";
  const std::string ours = "\xEF\xBB\xBF<GRAMMAR>\xE6\x97\xA5</GRAMMAR>";
  WriteBytes(fixed, "stale grammar of an earlier run, longer than the new one");
  {
    TGrammarFile first = WriteGrammarFile(dir.path(), L"<GRAMMAR>\x65e5</GRAMMAR>");
    EXPECT_EQ(first.Path(), fixed);
    EXPECT_EQ(ReadBytes(fixed), ours);

    // Another Trova writes its grammar while ours is being loaded: it goes beside ours.
    TGrammarFile second = WriteGrammarFile(dir.path(), L"<GRAMMAR/>");
    const std::wstring secondPath = second.Path();
    ASSERT_FALSE(secondPath.empty());
    EXPECT_NE(secondPath, fixed);
    EXPECT_EQ(secondPath.substr(0, dir.path().size()), dir.path());
    EXPECT_EQ(ReadBytes(secondPath), "\xEF\xBB\xBF<GRAMMAR/>");
    EXPECT_EQ(ReadBytes(fixed), ours);
    second.Release();
    EXPECT_FALSE(Exists(secondPath));
  }
  EXPECT_FALSE(Exists(fixed));  // deleted once loaded

  // A name another program holds open without sharing: beside it as well.
  UniqueHandle held(CreateFileW(fixed.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  ASSERT_TRUE(held);
  TGrammarFile third = WriteGrammarFile(dir.path(), L"<GRAMMAR/>");
  EXPECT_FALSE(third.Path().empty());
  EXPECT_NE(third.Path(), fixed);
}

}  // namespace
}  // namespace trova

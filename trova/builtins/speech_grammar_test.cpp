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

TEST(SpeechGrammar, FileIsMadeAnewAndAvoidsAHeldName) {
  ScratchDir dir;
  const std::wstring fixed = dir / L"RECOSTATE_TMP.xml";
  WriteBytes(fixed, "stale grammar of an earlier run, longer than the new one");
  const std::wstring first = WriteGrammarFile(dir.path(), L"<GRAMMAR>\x65e5</GRAMMAR>");
  EXPECT_EQ(first, fixed);
  EXPECT_EQ(ReadBytes(fixed), "\xEF\xBB\xBF<GRAMMAR>\xE6\x97\xA5</GRAMMAR>");

  // Another program holds the fixed name open: its file stays, ours goes beside it.
  UniqueHandle held(CreateFileW(fixed.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  const std::wstring second = WriteGrammarFile(dir.path(), L"<GRAMMAR/>");
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, fixed);
  EXPECT_EQ(second.substr(0, dir.path().size()), dir.path());
  held.reset();
  EXPECT_EQ(ReadBytes(second), "\xEF\xBB\xBF<GRAMMAR/>");
  EXPECT_EQ(ReadBytes(fixed), "\xEF\xBB\xBF<GRAMMAR>\xE6\x97\xA5</GRAMMAR>");
  DeleteFileW(second.c_str());
}

}  // namespace
}  // namespace trova

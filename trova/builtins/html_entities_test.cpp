// HtmlEntityDecode: the strict decoding first, then the HTML 4.01 names turned into
// decimal references group by group, decoding again after each group.
#include "trova/builtins/html_entities.h"

#include <gtest/gtest.h>

namespace trova {
namespace {

TEST(HtmlEntityDecode, DecodesOrNumbersTheReferences) {
  struct Row {
    const wchar_t* in;
    const wchar_t* out;
  };
  const Row rows[] = {
      {L"plain", L"plain"},
      {L"", L""},
      // The strict decoding alone.
      {L"&amp;&lt;&gt;&quot;", L"&<>\""},
      {L"&#65;&#0233;&#65535;", L"A\u00E9\uFFFF"},
      {L"&amp;eacute;", L"&eacute;"},
      // One name of each group, alone and mixed.
      {L"&nbsp;&yuml;&eacute;", L"\u00A0\u00FF\u00E9"},
      {L"&OElig;&tilde;", L"\u0152\u02DC"},
      {L"&Alpha;&Rho;&Sigma;&Omega;", L"\u0391\u03A1\u03A3\u03A9"},
      {L"&alpha;&sigmaf;&omega;", L"\u03B1\u03C2\u03C9"},
      {L"&thetasym;&euro;&diams;&lang;", L"\u03D1\u20AC\u2666\u2329"},
      {L"x &copy; &amp; &#66; &rArr; y", L"x \u00A9 & B \u21D2 y"},
      // Names are exact: another case is no name, and so is any other reference.
      {L"&Eacute;&EACUTE;", L"&#201;&EACUTE;"},
      {L"&apos; &eacute; &Omega;", L"&apos; &#233; &#937;"},
      // Numeric references from 65536 on fail the strict decoding and stay.
      {L"&#65536; &amp;", L"&#65536; &amp;"},
      {L"&#128512;&alpha;", L"&#128512;&#945;"},
      {L"&#x41;", L"&#x41;"},
      // An ampersand without a semicolon after it: nothing decodes.
      {L"a & b &lt;", L"a & b &lt;"},
      {L"&;", L"&;"},
  };
  for (const Row& row : rows) EXPECT_EQ(HtmlEntityDecode(row.in), row.out) << row.in;
}

TEST(HtmlEntityDecode, StrictDecodingRefusesAnyOtherReference) {
  std::wstring out;
  EXPECT_TRUE(DecodeBasicReferences(L"a&#59;b", out));
  EXPECT_EQ(out, L"a;b");
  EXPECT_FALSE(DecodeBasicReferences(L"&eacute;", out));
  EXPECT_FALSE(DecodeBasicReferences(L"&#;", out));
  EXPECT_FALSE(DecodeBasicReferences(L"&#1a;", out));
  EXPECT_FALSE(DecodeBasicReferences(L"&amp", out));
}

}  // namespace
}  // namespace trova

/*
 * Loads script fixtures through the reader and the preparation pass and compares the resulting
 * dumps with golden files or with each other. Prepared does both steps, but skips the preparation
 * when the reader reports an error, so tests look at LoadError to tell a failed read from an empty
 * program. The encoded-script test runs the same steps by hand, because its file lies in a scratch
 * folder and not in the fixture folder.
 */
#include "trova/interp/prepare/prepared_dump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "trova/common/namemaps.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/host/error_report.h"
#include "trova/interp/prepare/prepare_test_support.h"

namespace trova {
namespace {

using testing::ExpectGolden;
using testing::LoadingDir;
using testing::Prepared;
using testing::ToUtf8;

TEST(PreparedDump, FixturesMatchGoldens) {
  for (const wchar_t* name : {L"main", L"pairing_errors"}) {
    Prepared p(std::wstring(name) + L".tqv");
    ASSERT_EQ(p.reader.LoadError, L"") << ToUtf8(name);
    // Holds for pairing_errors too: its errors are kept in the prepared lines and do not abort the
    // load.
    EXPECT_EQ(p.script.AbortFlag.load(), 0) << ToUtf8(p.script.LastErrorMessage);
    ExpectGolden(p.Dump(), std::wstring(name) + L".golden");
  }
}

// Every "// error: TEXT" in the fixture names the load error its line must carry; no
// other line may carry one.
TEST(PreparedDump, EveryPairingErrorOnItsLine) {
  Prepared p(L"pairing_errors.tqv");
  ASSERT_EQ(p.reader.LoadError, L"");
  std::vector<std::wstring> raw;
  ASSERT_TRUE(p.reader.LoadError.empty());
  {
    std::wstring text = testing::FromUtf8(testing::ReadBytes(LoadingDir() + L"\\pairing_errors.tqv"));
    size_t start = 0;
    // Only text that ends in a newline becomes a line; anything after the last newline is left
    // out.
    for (size_t i; (i = text.find(L'\n', start)) != std::wstring::npos; start = i + 1)
      raw.push_back(text.substr(start, i - start));
  }
  std::map<int, std::wstring> expected;  // file line number -> message
  for (size_t k = 0; k < raw.size(); ++k) {
    const size_t at = raw[k].find(L"// error: ");
    // The marker "// error: " is 10 characters long, so the message starts at at + 10. Index k
    // counts from 0 and file lines from 1.
    if (at != std::wstring::npos) expected[int(k) + 1] = raw[k].substr(at + 10);
  }
  // Guards against a fixture whose markers are no longer found; with an empty map the first
  // comparison loop would check nothing.
  ASSERT_GT(expected.size(), 30u);
  std::map<int, std::wstring> found;
  for (size_t i = 0; i < p.script.PreparedLines.size(); ++i) {
    const std::wstring& line = p.script.PreparedLines[i];
    if (!IsLoadErrorLine(line)) continue;
    const std::wstring src = MaskSourceLine(p.script.SourceMap[i]);
    // Keyed by the source number, so if several prepared lines from one source line carry errors,
    // the last one is kept.
    found[std::stoi(src.substr(0, src.find(L',')))] = line.substr(ScriptErrorMarker.size());
  }
  // found[lineNo] inserts an empty text when a line has no error, which makes the comparison fail.
  // The inserted keys all come from expected, so the second loop does not report them.
  for (const auto& [lineNo, message] : expected)
    EXPECT_EQ(ToUtf8(found[lineNo]), ToUtf8(message)) << "line " << lineNo;
  for (const auto& [lineNo, message] : found)
    EXPECT_TRUE(expected.count(lineNo)) << "unexpected error at line " << lineNo << ": " << ToUtf8(message);
}

// The same script saved in each encoding prepares to the same program.
TEST(PreparedDump, EncodingsGiveTheSameProgram) {
  // 932 is the Japanese Windows code page and 1252, used below, the Western European one.
  const bool japaneseSystem = GetACP() == 932;
  for (const wchar_t* family : {L"latin", L"ja"}) {
    const std::wstring base = std::wstring(L"encodings\\") + family;
    const std::wstring reference = Prepared(base + L"_utf16.tqv").Dump();
    // Equal dumps prove little if every variant was misread in the same way, so the reference must
    // contain the real non-ASCII text.
    EXPECT_NE(reference.find(family == std::wstring(L"ja") ? L"日本語" : L"Café"), std::wstring::npos);
    int compared = 0;
    for (const wchar_t* variant : {L"_utf8.tqv", L"_utf8bom.tqv", L"_ansi.tqv"}) {
      // An ANSI file reads in the system code page: only the matching system can read it.
      const bool ansi = std::wstring(variant) == L"_ansi.tqv";
      if (ansi && (family == std::wstring(L"ja")) != japaneseSystem) continue;
      if (ansi && !japaneseSystem && GetACP() != 1252) continue;
      EXPECT_EQ(ToUtf8(Prepared(base + variant).Dump()), ToUtf8(reference)) << ToUtf8(base + variant);
      ++compared;
    }
    const bool ansiReadable = family == std::wstring(L"ja") ? japaneseSystem : GetACP() == 1252;
    // Checks that no variant was skipped by mistake. With code page 1252 latin compares three
    // files and ja two; with 932 it is the reverse; with another code page both compare two.
    EXPECT_EQ(compared, ansiReadable ? 3 : 2) << ToUtf8(family);
    if (family == std::wstring(L"latin")) ExpectGolden(reference, L"encodings\\latin.golden");
    else ExpectGolden(reference, L"encodings\\ja.golden");
  }
}

// A script encoded and written as UTF-16LE loads to the same program; a tampered one
// is a load error, never an empty program.
TEST(PreparedDump, EncodedScriptLoadsLikeThePlainOne) {
  const testing::ScratchFolder folder;
  const std::wstring encoded = folder.File(L"encoded_main.tqv");
  const std::wstring plain = LoadingDir() + L"\\main.tqv";
  TReadTqvFile reader;
  std::vector<std::wstring> lines;
  {
    std::wstring text = testing::FromUtf8(testing::ReadBytes(plain));
    size_t start = 0;
    for (size_t i; (i = text.find(L'\n', start)) != std::wstring::npos; start = i + 1) {
      std::wstring l = text.substr(start, i - start);
      // The carriage return is removed here because write adds "\r\n" to each line again.
      if (!l.empty() && l.back() == L'\r') l.pop_back();
      lines.push_back(l);
    }
  }
  // The encoded text comes back in lines, which is why the same vector is written out and later
  // altered.
  reader.EncodeScript(lines, plain, encoded);
  auto write = [&](const std::vector<std::wstring>& ls) {
    std::wstring text;
    for (const auto& l : ls) text += l + L"\r\n";
    std::ofstream f(encoded.c_str(), std::ios::binary);
    // FF FE is the byte order mark of UTF-16LE. The next write relies on wchar_t being two bytes,
    // as on Windows.
    f.write("\xFF\xFE", 2);
    f.write(reinterpret_cast<const char*>(text.data()), std::streamsize(text.size() * 2));
  };
  write(lines);
  const std::wstring expected = Prepared(L"main.tqv").Dump();
  {
    testing::LoadingDirScope dir;
    TReadTqvFile r;
    std::vector<std::wstring> got;
    r.creUscrptFil(got, encoded);
    ASSERT_EQ(r.LoadError, L"");
    TUScript s;
    FReLoad(s, got);
    EXPECT_EQ(ToUtf8(DumpPreparedProgram(s, LoadingDir())), ToUtf8(expected));
  }
  // Change the low byte of one scrambled character.
  lines[5][0] = wchar_t(lines[5][0] ^ 0x01);
  write(lines);
  {
    testing::LoadingDirScope dir;
    TReadTqvFile r;
    std::vector<std::wstring> got;
    r.creUscrptFil(got, encoded);
    EXPECT_NE(r.LoadError.find(L"damaged"), std::wstring::npos) << ToUtf8(r.LoadError);
    // The output must be empty as well, so that a caller cannot go on with part of a script.
    EXPECT_TRUE(got.empty());
  }
}

}  // namespace
}  // namespace trova

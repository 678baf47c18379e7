/*
 * Converts script lines to a scrambled form and back. An encoded script holds a header line that
 * tells its version (1 to 5), a checksum line, and one scrambled line per script line.
 * DecodeScript checks the sum over the stored characters before it unscrambles anything;
 * EncodeScript writes version 5 only. Both sides share the scramble table, line masks, position
 * shifts and escapes, so a change to one of these makes existing encoded scripts unreadable.
 * Versions 1 to 3 are decoded from the file's bytes, versions 4 and 5 from the wide characters
 * already in the lines.
 */
#include "trova/interp/load/encoded_script.h"

#include <windows.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

#include "trova/common/strconv.h"
#include "trova/common/win_handle.h"
#include "trova/common/xtea.h"
#include "trova/interp/base/prepare_messages.h"
#include "trova/interp/base/prepare_text_util.h"
#include "trova/interp/load/reader.h"

namespace trova {

namespace {

// Header texts and the scramble table are kept enciphered in the program.
constexpr char kCipherKey[] = "TrovaScriptKey16";
// Row v - 1 belongs to version v; HeaderVersion tries all five.
constexpr uint8_t kHeaderCipher[5][24] = {
    {0x2C, 0xB7, 0x21, 0xE1, 0x4A, 0x0F, 0xD3, 0x7A, 0x0A, 0x67, 0x2D, 0xDF, 0xE8, 0xFD, 0xEF, 0x28, 0xF7, 0xCC, 0xA1, 0x06, 0x52, 0x09, 0x5A, 0x84},
    {0x2C, 0xB7, 0x21, 0xE1, 0x4A, 0x0F, 0xD3, 0x7A, 0xFA, 0x75, 0xCD, 0xDD, 0xBA, 0x86, 0xC9, 0xD7, 0xF7, 0xCC, 0xA1, 0x06, 0x52, 0x09, 0x5A, 0x84},
    {0x2C, 0xB7, 0x21, 0xE1, 0x4A, 0x0F, 0xD3, 0x7A, 0x14, 0xBB, 0xAD, 0x3A, 0xB3, 0x89, 0x40, 0x29, 0xF7, 0xCC, 0xA1, 0x06, 0x52, 0x09, 0x5A, 0x84},
    {0x2C, 0xB7, 0x21, 0xE1, 0x4A, 0x0F, 0xD3, 0x7A, 0x8E, 0x9D, 0x2B, 0x15, 0x6E, 0x55, 0x47, 0x16, 0xF7, 0xCC, 0xA1, 0x06, 0x52, 0x09, 0x5A, 0x84},
    {0x2C, 0xB7, 0x21, 0xE1, 0x4A, 0x0F, 0xD3, 0x7A, 0xD9, 0x1D, 0xA4, 0xD4, 0xB7, 0x8C, 0x7C, 0x70, 0xF7, 0xCC, 0xA1, 0x06, 0x52, 0x09, 0x5A, 0x84},
};
constexpr uint8_t kTableCipher[] = {
    0xCB, 0x6D, 0x74, 0x38, 0x53, 0xC9, 0x28, 0x0F, 0x82, 0xA1, 0x1A, 0xC2, 0x3A, 0x3B, 0x30, 0xF0,
    0x99, 0xFD, 0x31, 0x10, 0x28, 0x2D, 0x2D, 0xA9, 0xA9, 0xDB, 0xF8, 0x44, 0x05, 0xAB, 0x80, 0x1C,
    0xF1, 0xA4, 0x4C, 0x87, 0x15, 0xB6, 0x32, 0xA6, 0x68, 0xAE, 0xDF, 0x1C, 0xFF, 0x08, 0x9F, 0xE5,
    0x2B, 0xB8, 0xCD, 0xE6, 0xED, 0x33, 0x41, 0x6E, 0xC7, 0xA0, 0x15, 0xC1, 0xC3, 0x95, 0xD1, 0x2B,
    0x92, 0x7B, 0x7C, 0xC8, 0x7B, 0x22, 0x32, 0x15, 0x73, 0x72, 0x0D, 0x2A, 0xD3, 0xB0, 0x3D, 0x93,
    0x59, 0x9B, 0xCA, 0xCB, 0x63, 0xF0, 0x33, 0x06, 0x0A, 0xAB, 0xBC, 0x97, 0xF7, 0x67, 0x00, 0x1C,
    0xF3, 0x1B, 0xE8, 0xC7, 0x72, 0xF1, 0x8E, 0xF7, 0x7C, 0x85, 0xC3, 0xFA, 0x42, 0x91, 0x7F, 0x00,
    0xF1, 0x9C, 0x12, 0xD9, 0xE5, 0xED, 0x6F, 0x6F, 0x26, 0x85, 0xEB, 0x62, 0x2D, 0x5B, 0x5C, 0x6F,
    0xB3, 0x90, 0x5B, 0x68, 0x8B, 0xBF, 0x68, 0xA4, 0x41, 0x62, 0x6D, 0x45, 0x2F, 0x5F, 0xC1, 0xE1,
    0x18, 0x26, 0x07, 0xE8, 0x05, 0xF8, 0xBC, 0xCF, 0xC1, 0x3D, 0x12, 0x1B, 0x52, 0x96, 0x82, 0xD7,
    0x54, 0xCB, 0xDD, 0xB5, 0xF8, 0xA1, 0xCB, 0xAB, 0x64, 0x55, 0xB5, 0x22, 0xD2, 0x9F, 0x0A, 0x3C};

// The length comes from the array type, since the enciphered bytes may include zeros and have no
// terminator.
template <size_t N>
std::wstring Decipher(const uint8_t (&cipher)[N]) {
  std::wstring out;
  XteaDecipherText(std::string_view(reinterpret_cast<const char*>(cipher), N), kCipherKey, true, out);
  return out;
}

std::vector<int> ScrambleTable() {
  std::vector<int> t;
  for (const auto& piece : prep::SplitOutside(Decipher(kTableCipher), L',', false, false, true))
    t.push_back(std::stoi(piece));
  // Both directions index the table modulo 32, so a shorter one would be read past its end.
  if (t.size() != 32) throw std::runtime_error("scramble table");
  return t;
}

// Escape texts for the values a text line cannot hold (and for their own lead character,
// so that scrambled data never reads as an escape by accident).
constexpr wchar_t kEscLead = 0xE000;
// Lead of the escapes in the byte scripts of versions 1 to 3; the wide versions use kEscLead.
constexpr uint8_t kEscLeadByte = 0x7F;
constexpr uint16_t kEscapedValues[] = {0, 10, 13, 26};

// Seven characters, a length ReadEscaped relies on: number 1, for the value 10, is the lead, TQE1b
// and the lead again. Number 4 stands for the lead itself.
std::wstring EscapeText(int i, wchar_t lead) {
  return std::wstring{lead, L'T', L'Q', L'E', wchar_t(L'0' + i), wchar_t(L'a' + i), lead};
}

uint16_t LineMask(int version, size_t n) {
  static const uint16_t masks[7] = {0x5A3C, 0x1E87, 0x63D1, 0x2B4F, 0x7190, 0x0CE5, 0x4A72};
  const uint16_t m = masks[n % 7];
  return version >= 4 ? m : uint16_t(m & 0xFF);
}

uint16_t PositionShift(size_t n, size_t p) { return uint16_t((n + p) % 7 + 1); }

// index runs on across line ends, so from version 3 on the values must be passed once each and in
// file order.
struct Unscrambler {
  int version;
  const std::vector<int>& table;
  size_t index;

  // Undoes the encoder's steps last one first: shift, table, mask. With a table entry of 3, the
  // first value 0x5A82 of a version 5 script goes to 0x5A80, 0x5A7D and then 0x41, "A". The wrap
  // keeps a difference below zero in range: 1 less a shift of 2 is 0xFFFF, or 0xFF in byte
  // versions.
  uint16_t Value(uint16_t v, size_t n, size_t p) {
    const uint32_t wrap = version >= 4 ? 0xFFFF : 0xFF;
    uint32_t x = (v - PositionShift(n, p)) & wrap;
    if (version >= 3) x = (x - uint32_t(table[index++ % 32])) & wrap;
    if (version >= 2) x ^= LineMask(version, n);
    return uint16_t(x & wrap);
  }
};

template <class Str, class Ch>
std::vector<uint16_t> ReadEscaped(const Str& line, Ch lead, int escapes) {
  std::vector<uint16_t> values;
  for (size_t i = 0; i < line.size(); ++i) {
    bool matched = false;
    // A lead that does not begin a complete, known escape is kept as an ordinary value.
    if (Ch(line[i]) == lead && i + 7 <= line.size()) {
      for (int e = 0; e < escapes && !matched; ++e) {
        const std::wstring esc = EscapeText(e, wchar_t(lead));
        bool same = true;
        for (size_t k = 0; k < 7 && same; ++k) same = uint16_t(Ch(line[i + k])) == uint16_t(esc[k]);
        if (same) {
          values.push_back(e < 4 ? kEscapedValues[e] : uint16_t(lead));
          // Together with the loop's own step this passes the seven characters of the escape.
          i += 6;
          matched = true;
        }
      }
    }
    // Made unsigned first, or a negative char such as 0xE9 would widen to 0xFFE9.
    if (!matched) values.push_back(uint16_t(std::make_unsigned_t<Ch>(line[i])));
  }
  return values;
}

// Returns 0 when the line is none of the five headers, which callers take as not encoded.
int HeaderVersion(const std::wstring& firstLine) {
  const std::wstring t = TrimText(firstLine);
  for (int v = 1; v <= 5; ++v)
    if (t == EncodedScriptHeader(v)) return v;
  return 0;
}

// From version 3 on the last digit is the table start, 0 to 8, and the rest is the sum: 123457
// means sum 12345 and start 7. Earlier versions hold the sum alone.
bool ParseChecksumLine(const std::wstring& line, int version, uint32_t& sum, size_t& start) {
  std::wstring digits = TrimText(line);
  start = 0;
  if (version >= 3) {
    if (digits.size() < 2 || digits.back() < L'0' || digits.back() > L'8') return false;
    start = size_t(digits.back() - L'0');
    digits.pop_back();
  }
  // Nine digits at most keep the sum within 32 bits.
  if (digits.empty() || digits.size() > 9) return false;
  sum = 0;
  for (wchar_t c : digits) {
    if (c < L'0' || c > L'9') return false;
    sum = sum * 10 + uint32_t(c - L'0');
  }
  return true;
}

// The whole file as bytes; throws std::runtime_error when it cannot be read.
std::string ReadFileBytes(const std::wstring& path) {
  UniqueHandle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) throw std::runtime_error("Cannot open file");
  LARGE_INTEGER size;
  // The limit keeps the size within the DWORD that ReadFile takes.
  if (!GetFileSizeEx(h.get(), &size) || size.QuadPart >= 0x7FFFFFFF) throw std::runtime_error("Cannot read file");
  std::string bytes(size_t(size.QuadPart), '\0');
  DWORD got = 0;
  if (!bytes.empty() && (!ReadFile(h.get(), bytes.data(), DWORD(bytes.size()), &got, nullptr) || got != bytes.size()))
    throw std::runtime_error("Cannot read file");
  return bytes;
}

}  // namespace

// version must be 1 to 5, as it picks the row without a check.
std::wstring EncodedScriptHeader(int version) { return Decipher(kHeaderCipher[version - 1]); }

// Moves the first line out of bytes, without its line end. Only CR LF ends a line; a lone LF stays
// in it. Text without CR LF is taken whole, which leaves bytes empty and ends the caller's loop.
void CutAnsiLine(std::string& bytes, std::string& line) {
  const size_t p = bytes.find("\r\n");
  if (p == std::string::npos) {
    line = std::move(bytes);
    bytes.clear();
  } else {
    line = bytes.substr(0, p);
    bytes.erase(0, p + 2);
  }
}

// False means either a plain script, with lines untouched and DecodeError empty, or a failure,
// with lines emptied and DecodeError set. File and table errors are thrown instead.
bool TReadTqvFile::DecodeScript(std::vector<std::wstring>& lines, const std::wstring& fileName) {
  DecodeError.clear();
  if (lines.empty()) return false;
  const int version = HeaderVersion(lines[0]);
  if (version == 0) {
    const std::wstring t = TrimText(lines[0]);
    if (t.size() == 5 && t.starts_with(L"TQV0")) {
      DecodeError = LoadText(L"This encoded script format is not supported",
                             L"この形式の暗号化スクリプトには対応していません");
      lines.clear();
    }
    return false;
  }
  const std::vector<int> table = ScrambleTable();
  uint32_t stored = 0;
  size_t start = 0;
  const bool checksumOk = lines.size() >= 2 && ParseChecksumLine(lines[1], version, stored, start);
  // Removes header and checksum so that lines[n] matches data line n, the number the masks and
  // shifts use. The minimum covers a script that has just its header.
  lines.erase(lines.begin(), lines.begin() + std::min<size_t>(2, lines.size()));

  // Values of every data line, escapes resolved, and the checksum over the stored form.
  std::vector<std::vector<uint16_t>> data;
  uint32_t sum = 0;
  if (version >= 4) {
    for (const auto& l : lines) {
      // Adds the low byte of each stored character, escapes included, exactly as EncodeScript
      // does.
      for (wchar_t c : l) sum += uint32_t(c) & 0xFF;
      data.push_back(ReadEscaped(l, kEscLead, 5));
    }
  } else {
    // The byte versions need the raw bytes, so here lines serves as the place for the results, and
    // its count must cover the data lines.
    if (fileName.empty()) throw std::runtime_error("an encoded byte script needs its file");
    std::string bytes = ReadFileBytes(fileName), line;
    for (int skip = 0; skip < 2; ++skip) CutAnsiLine(bytes, line);
    while (!bytes.empty()) {
      CutAnsiLine(bytes, line);
      for (char c : line) sum += uint8_t(c);
      data.push_back(ReadEscaped(line, char(kEscLeadByte), 4));
    }
    if (data.size() > lines.size()) throw std::runtime_error("List index out of bounds");
  }
  if (!checksumOk || sum % 65536 != stored) {
    DecodeError = L"The encoded script is damaged";
    lines.clear();
    return false;
  }
  Unscrambler u{version, table, version >= 3 ? start : 0};
  for (size_t n = 0; n < data.size(); ++n) {
    if (version >= 4) {
      std::wstring out;
      for (size_t p = 0; p < data[n].size(); ++p) out.push_back(wchar_t(u.Value(data[n][p], n, p + 1)));
      lines[n] = std::move(out);
    } else {
      std::string out;
      // Bytes are gathered for the whole line before conversion, since one character may take
      // several of them.
      for (size_t p = 0; p < data[n].size(); ++p) out.push_back(char(u.Value(data[n][p], n, p + 1)));
      lines[n] = AnsiToWide(out);
    }
  }
  return true;
}

namespace {

// Replaces a comment line by "//" and one to eight random letters from A to Y. A comment naming
// one of the four keys, in any case, keeps its text.
std::wstring EncodedCommentLine(const std::wstring& trimmed, std::mt19937& rng) {
  const std::wstring up = AsciiUpperCase(trimmed);
  for (const wchar_t* key : {L"_EXEVERSION", L"_FILEDESCRIPTION", L"_PRODUCTNAME", L"_LEGALCOPYRIGHT"})
    if (up.find(key) != std::wstring::npos) return trimmed;
  std::wstring r = L"//";
  const int count = int(rng() % 8) + 1;
  for (int i = 0; i < count; ++i) r.push_back(wchar_t(L'A' + rng() % 25));
  return r;
}

}  // namespace

void TReadTqvFile::EncodeScript(std::vector<std::wstring>& lines, const std::wstring& inFile,
                                const std::wstring& outFile) {
  // A script that already has a header is left alone; otherwise it would be scrambled twice.
  if (lines.empty() || HeaderVersion(lines[0]) != 0) return;
  // When the output replaces the input, the input is first copied beside it: run.tqv to run.ORG,
  // overwriting an older copy. A dot in a folder name is not taken for the extension.
  if (!inFile.empty() && inFile == outFile) {
    std::wstring org = inFile;
    const size_t dot = org.rfind(L'.');
    const size_t slash = org.find_last_of(L"\\/");
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) org.erase(dot);
    CopyFileW(inFile.c_str(), (org + L".ORG").c_str(), FALSE);
  }
  const std::vector<int> table = ScrambleTable();
  std::mt19937 rng(uint32_t(GetTickCount64()) ^ uint32_t(reinterpret_cast<uintptr_t>(&lines)));
  // At most 8, so that it fits the single digit at the end of the checksum line.
  const size_t start = rng() % 9;
  size_t index = start;
  uint32_t sum = 0;
  bool inTextBlock = false;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::wstring original = lines[n];
    std::wstring l = original;
    // A comment line is replaced and a trailing comment cut, but no line is removed, so line
    // numbers stay the same after decoding.
    const size_t comment = prep::FindOutsideQuotes(l, L"//");
    if (comment != std::wstring::npos)
      l = TrimView(l).starts_with(L"//") ? EncodedCommentLine(TrimText(l), rng) : l.substr(0, comment);
    if (l.find(L'\t') != std::wstring::npos || l.find(wchar_t(0x3000)) != std::wstring::npos)
      l = BlankOutsideQuotes(l);
    l = TrimText(l);
    const std::wstring first = AsciiUpperCase(l.substr(0, l.find_first_of(L"; ")));
    if (!inTextBlock && first == L"TEXTBLOCK") inTextBlock = true;
    else if (first == L"ENDTEXTBLOCK") inTextBlock = false;
    // Lines from TEXTBLOCK up to the one before ENDTEXTBLOCK go in unchanged, with their blanks
    // and any "//". The ENDTEXTBLOCK line itself is trimmed like code.
    if (inTextBlock) l = original;

    std::wstring out;
    for (size_t p = 0; p < l.size(); ++p) {
      // Mask, table, shift: the order Unscrambler::Value reverses. The table index moves on for
      // each character, also across lines.
      uint32_t v = uint16_t(l[p]) ^ LineMask(5, n);
      v = (v + uint32_t(table[index++ % 32])) & 0xFFFF;
      v = (v + PositionShift(n, p + 1)) & 0xFFFF;
      // Tested on the scrambled value, as that is what gets stored: a result of 10 would break the
      // line and is written as escape 1.
      int escape = -1;
      for (int e = 0; e < 4; ++e)
        if (v == kEscapedValues[e]) escape = e;
      if (v == kEscLead) escape = 4;
      if (escape >= 0) out += EscapeText(escape, kEscLead);
      else out.push_back(wchar_t(v));
    }
    for (wchar_t c : out) sum += uint32_t(c) & 0xFF;
    lines[n] = std::move(out);
  }
  // Inserted last, because the sum is complete only now and n above must count without these two
  // lines.
  lines.insert(lines.begin(), {EncodedScriptHeader(5), std::to_wstring(sum % 65536) + std::to_wstring(start)});
}

}  // namespace trova

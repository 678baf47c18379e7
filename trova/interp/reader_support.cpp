/*
 * Turns script names into paths and script files into lines. ResolveScriptName adds the extension
 * and joins the name to a base folder, or leaves that to ExpandRelativePath when there is none.
 * ReadScriptTextFile takes the bytes from ReadFileBytes, picks a decoding by looking at them and
 * splits the text. The text routines flip a flag at each double quote and so leave quoted parts
 * alone.
 */
#include "trova/interp/reader_support.h"

#include <windows.h>

#include <stdexcept>

#include "trova/interp/prepare_text_util.h"

namespace trova::prep {

namespace {

bool IsMemberChar(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'$' ||
         c == L'_' || c == L'@';
}

std::wstring ReplaceSlashesOutsideQuotes(std::wstring s) {
  bool inQuote = false;
  for (auto& c : s) {
    if (c == L'"') inQuote = !inQuote;
    else if (!inQuote && c == L'/') c = L'\\';
  }
  return s;
}

// With the current directory C:\A\B, X.TQV becomes C:\A\B\X.TQV and ..\X.TQV becomes C:\A\X.TQV.
// The directory part comes out in upper case, while the given name keeps its case.
std::wstring ExpandRelativePath(const std::wstring& path) {
  const std::wstring cur = UpperAscii(CurrentDirectory());
  if (FindOutsideQuotes(path, L"\\") == std::wstring::npos && FindOutsideQuotes(path, L"/") == std::wstring::npos)
    return cur + L"\\" + path;
  if (StartsWith(path, L".\\") || StartsWith(path, L"./")) return cur + path.substr(1);
  if (StartsWith(path, L"..\\") || StartsWith(path, L"../")) {
    const size_t last = cur.rfind(L'\\');
    return (last == std::wstring::npos ? cur + L"\\" : cur.substr(0, last + 1)) + path.substr(3);
  }
  return path;
}

// Pure ASCII gives false, since at least one multi-byte sequence is required as evidence of UTF-8.
bool IsValidMultiByteUtf8(const std::string& b) {
  bool multi = false;
  for (size_t i = 0; i < b.size();) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    size_t n;
    uint32_t cp;
    if (c < 0x80) { ++i; continue; }
    if ((c & 0xE0) == 0xC0) { n = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { n = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { n = 3; cp = c & 0x07; }
    else return false;
    // The last trail byte sits at i + n, so a sequence cut off by the end of the data is refused.
    if (i + n >= b.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      const unsigned char t = static_cast<unsigned char>(b[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past the Unicode range: C0 AF decodes to 0x2F,
    // which is below 0x80 and should have been one byte.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    multi = true;
    i += n + 1;
  }
  return multi;
}

std::wstring Decode(const std::string& bytes, UINT codePage) {
  if (bytes.empty()) return {};
  // The first call measures and the second fills; a failed measurement gives 0 and so an empty
  // text.
  const int n = MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), w.data(), n);
  return w;
}

// Lines end at CR LF, LF or CR; a final line break adds no empty line.
void SplitLines(const std::wstring& text, std::vector<std::wstring>& lines) {
  lines.clear();
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' || text[i] == L'\n') {
      lines.push_back(text.substr(start, i - start));
      // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
      if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
}

}  // namespace

// With keepMembers, obj.Name(x) becomes OBJ.Name(X): the dot starts the member and the parenthesis
// ends it.
std::wstring UpperCaseOutsideQuotes(const std::wstring& text, bool keepMembers) {
  if (!keepMembers && text.find(L'"') == std::wstring::npos) return UpperAscii(text);
  std::wstring r(text);
  bool inQuote = false, inMember = false;
  for (auto& c : r) {
    if (c == L'"') {
      inQuote = !inQuote;
      inMember = false;
      continue;
    }
    if (inQuote) continue;
    if (inMember) {
      if (IsMemberChar(c)) continue;
      // The character that ends a member is still handled below, so the second dot in a.b.c starts
      // another member.
      inMember = false;
    }
    if (keepMembers && c == L'.') {
      inMember = true;
      continue;
    }
    if (c >= L'a' && c <= L'z') c = wchar_t(c - 32);
  }
  return r;
}

std::wstring BlankOutsideQuotes(const std::wstring& text) {
  std::wstring r(text);
  bool inQuote = false;
  for (auto& c : r) {
    if (c == L'"') inQuote = !inQuote;
    else if (!inQuote && (c == L'\t' || c == 0x3000)) c = L' ';
  }
  return r;
}

std::wstring ExtractFileNameAny(const std::wstring& path) {
  size_t cut = 0;
  bool inQuote = false;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == L'"') inQuote = !inQuote;
    else if (!inQuote && (path[i] == L'\\' || path[i] == L'/')) cut = i + 1;
  }
  return path.substr(cut);
}

// The extension is looked for in an upper-cased copy, so .tqv counts too. LIB(1) becomes
// LIB.TQV(1), because the extension goes before the last parenthesis.
std::wstring ResolveScriptName(const std::wstring& nameIn, const std::wstring& base) {
  std::wstring name = nameIn;
  if (FindOutsideQuotes(UpperAscii(name), L".TQV") == std::wstring::npos) {
    if (ExtractFileNameAny(name).find(L'(') != std::wstring::npos)
      name.insert(name.rfind(L'('), L".TQV");
    else
      name += L".TQV";
  }
  if (base.empty()) return ExpandRelativePath(name);
  // Done first, so that the tests below need to look for backslashes alone.
  name = ReplaceSlashesOutsideQuotes(name);
  if (name.find(L'\\') == std::wstring::npos) return base + L"\\" + name;
  if (StartsWith(name, L".\\")) return base + name.substr(1);
  if (StartsWith(name, L"..\\")) {
    const size_t last = base.rfind(L'\\');
    return (last == std::wstring::npos ? base + L"\\" : base.substr(0, last + 1)) + name.substr(3);
  }
  return name;
}

std::wstring CurrentDirectory() {
  wchar_t buf[1201];
  const DWORD n = GetCurrentDirectoryW(1200, buf);
  // A result of 1200 or more is the size needed, not a length written, so the buffer must not be
  // used.
  return n > 0 && n < 1200 ? std::wstring(buf, n) : std::wstring();
}

bool FileExists(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

uint64_t FileWriteTime(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA d;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d)) return 0;
  return (uint64_t(d.ftLastWriteTime.dwHighDateTime) << 32) | d.ftLastWriteTime.dwLowDateTime;
}

std::string ReadFileBytes(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("Cannot open file");
  std::string bytes;
  LARGE_INTEGER size;
  // The limit keeps the size within the DWORD of ReadFile and the int that Decode passes on.
  bool ok = GetFileSizeEx(h, &size) && size.QuadPart < 0x7FFFFFFF;
  if (ok) {
    bytes.resize(size_t(size.QuadPart));
    DWORD got = 0;
    // An empty file succeeds without a read; a read that returns fewer bytes than the size counts
    // as a failure.
    ok = bytes.empty() || (ReadFile(h, bytes.data(), DWORD(bytes.size()), &got, nullptr) && got == bytes.size());
  }
  // Closed before the throw below, so a failed read leaves no handle open.
  CloseHandle(h);
  if (!ok) throw std::runtime_error("Cannot read file");
  return bytes;
}

bool ReadScriptTextFile(const std::wstring& path, std::vector<std::wstring>& lines) {
  std::string b;
  // Ten attempts with 80 ms between them ride out a file that is briefly locked; a missing file
  // therefore takes at least 720 ms to fail, and lines stays untouched.
  for (int attempt = 0;; ++attempt) {
    try {
      b = ReadFileBytes(path);
      break;
    } catch (const std::exception&) {
      if (attempt == 9) return false;
      Sleep(80);
    }
  }
  std::wstring text;
  if (b.size() >= 2 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xFE) {
    // An odd last byte is dropped: 7 bytes give (7 - 2) / 2 = 2 units.
    const size_t units = (b.size() - 2) / 2;
    text.resize(units);
    for (size_t i = 0; i < units; ++i)
      text[i] = wchar_t(uint8_t(b[2 + 2 * i]) | (uint16_t(uint8_t(b[3 + 2 * i])) << 8));
  } else if (b.size() >= 3 && uint8_t(b[0]) == 0xEF && uint8_t(b[1]) == 0xBB && uint8_t(b[2]) == 0xBF) {
    text = Decode(b.substr(3), CP_UTF8);
  } else if (IsValidMultiByteUtf8(b)) {
    text = Decode(b, CP_UTF8);
  } else {
    // Pure ASCII also ends up here.
    text = Decode(b, CP_ACP);
  }
  SplitLines(text, lines);
  return true;
}

}  // namespace trova::prep

/*
 * Reads the recognizer's two kinds of input file into wide strings and picks out their content.
 * Both readers share one loader that accepts UTF-8 or marked UTF-16. A grammar is searched for its
 * word elements and refused as a whole on the first malformed one, while a phrase file is consumed
 * by reading it.
 */
#include "fake_grammar_file.h"

#include <windows.h>

#include <string>

namespace speechdouble {
namespace {

bool ReadUtf8File(const std::wstring& path, std::wstring& text) {
  // Sharing write and delete access lets the test keep the file open or remove it meanwhile.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(file);
  if (bytes.rfind("\xFF\xFE", 0) == 0) {  // a test may write UTF-16 as well
    text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    return true;
  }
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  const int count = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  text.assign(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), count);
  return true;
}

// Element content with its entities decoded; false on a bare "<" or "&".
bool DecodeContent(const std::wstring& raw, std::wstring& word) {
  static const struct {
    const wchar_t* entity;
    wchar_t c;
  } kEntities[] = {{L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}, {L"&apos;", L'\''}};
  word.clear();
  for (size_t i = 0; i < raw.size();) {
    if (raw[i] == L'<') return false;
    if (raw[i] != L'&') {
      word += raw[i++];
      continue;
    }
    // Decoded text is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
    bool known = false;
    for (const auto& e : kEntities) {
      if (raw.compare(i, wcslen(e.entity), e.entity) == 0) {
        word += e.c;
        i += wcslen(e.entity);
        known = true;
        break;
      }
    }
    if (!known) return false;
  }
  return true;
}

}  // namespace

bool ReadWordGrammar(const std::wstring& path, std::vector<std::wstring>& words) {
  std::wstring text;
  if (!ReadUtf8File(path, text) || text.find(L"<GRAMMAR>") == std::wstring::npos) return false;
  // Cleared once the file proves to be a grammar; a later refusal leaves the words found so far,
  // so callers should ignore the list on false.
  words.clear();
  for (size_t at = text.find(L"<P>"); at != std::wstring::npos; at = text.find(L"<P>", at)) {
    // The element ends at the first "</P>" after it; a bare "<" before that is refused.
    const size_t start = at + 3;
    // For "<P>a &amp; b</P>", start is 3 past the tag's beginning and the word becomes "a & b".
    // The search resumes 4 past end, behind the closing tag.
    const size_t end = text.find(L"</P>", start);
    if (end == std::wstring::npos) return false;
    std::wstring word;
    if (!DecodeContent(text.substr(start, end - start), word)) return false;
    words.push_back(std::move(word));
    at = end + 4;
  }
  return true;
}

bool TakePhraseFile(const std::wstring& path, std::wstring& phrase) {
  if (path.empty()) return false;
  std::wstring text;
  if (!ReadUtf8File(path, text)) return false;
  // Deleted before use, so that one file is heard once.
  DeleteFileW(path.c_str());
  const size_t first = text.find_first_not_of(L" \t\r\n");
  const size_t last = text.find_last_not_of(L" \t\r\n");
  // A file of blanks still counts as a phrase, an empty one.
  phrase = first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1);
  return true;
}

}  // namespace speechdouble

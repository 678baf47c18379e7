#include "kavassist/settings_log/viewer_texts.h"

#include <windows.h>

#include <cwctype>

namespace kav::settings {
namespace {

// Reads exactly two digits at `at`.
bool TwoDigits(const std::wstring& text, size_t at) {
  return at + 2 <= text.size() && iswdigit(text[at]) && iswdigit(text[at + 1]);
}

// hh:mm:ss at `at`; `at` moves past it.
bool Sexagesimal(const std::wstring& text, size_t* at) {
  size_t i = *at;
  if (!TwoDigits(text, i) || i + 2 >= text.size() || text[i + 2] != L':') return false;
  if (!TwoDigits(text, i + 3) || i + 5 >= text.size() || text[i + 5] != L':') return false;
  if (!TwoDigits(text, i + 6)) return false;
  *at = i + 8;
  return true;
}

}  // namespace

std::wstring TrimBlanks(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return L"";
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

bool IsAtlasPosition(const std::wstring& text) {
  size_t at = 0;
  if (!Sexagesimal(text, &at)) return false;
  if (at < text.size() && text[at] == L'.') {
    const size_t digits = at + 1;
    at = digits;
    while (at < text.size() && iswdigit(text[at])) ++at;
    if (at == digits) return false;
  }
  if (at >= text.size() || (text[at] != L'+' && text[at] != L'-')) return false;
  ++at;
  return Sexagesimal(text, &at) && at == text.size();
}

std::optional<std::wstring> AtlasPosition(const std::wstring& cell) {
  std::wstring text;
  for (const wchar_t c : TrimBlanks(cell)) {
    if (c == L'h' || c == L'm' || c == L'd') {
      text += L':';
    } else if (c != L's') {
      text += c;
    }
  }
  if (!IsAtlasPosition(text)) return std::nullopt;
  return text;
}

std::wstring ViewerCommandLine(const std::wstring& viewer, const std::wstring& image) {
  return L"\"" + viewer + L"\" \"" + image + L"\"";
}

size_t ImageFileToOpen(const std::vector<std::wstring>& names) {
  return names.size() >= 2 && names[0].find(L".jpg") != std::wstring::npos ? 1 : 0;
}

std::wstring MissingImageMessage(const std::wstring& name) { return L"画像ファイル(" + name + L")がありません"; }

int CompareCells(const std::wstring& a, const std::wstring& b, bool descending) {
  const int order = lstrcmpiW(a.c_str(), b.c_str());
  return descending ? -order : order;
}

}  // namespace kav::settings

/*
 * Edits wide strings by plain search: replacing and removing work in place, while the line helpers
 * return copies.
 */
#include "kavassist/plan/text_edit.h"

namespace kav::plan {

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  if (from.empty()) return;
  // One pass only: replacing two blanks by one turns four blanks into two.
  for (size_t at = 0; (at = text.find(from, at)) != std::wstring::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
}

void RemoveAll(std::wstring& text, const std::wstring& word) { ReplaceAll(text, word, L""); }

std::wstring FirstLine(const std::wstring& text) { return text.substr(0, text.find(L"\r\n")); }

std::wstring AfterFirstLine(const std::wstring& text) {
  const size_t end = text.find(L"\r\n");
  return end == std::wstring::npos ? L"" : text.substr(end);
}

}  // namespace kav::plan

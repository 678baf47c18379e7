// Small edits of texts shared by the plan's readers and tools.
#pragma once

#include <string>

namespace kav::plan {

// Every occurrence of `from`, left to right, replaced by `to` (the replacement is not searched again).
void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to);
void RemoveAll(std::wstring& text, const std::wstring& word);
// The first line of a text (before its first CR LF) and the rest from that CR LF on ("" when none).
std::wstring FirstLine(const std::wstring& text);
std::wstring AfterFirstLine(const std::wstring& text);

}  // namespace kav::plan

// The text of one target (a scenario entry): its text part, then "//Camera//" and the condition
// lines, every line ended by CR LF.
#pragma once

#include <string>
#include <vector>

namespace kav::plan {

inline constexpr wchar_t kCrLf[] = L"\r\n";
inline constexpr wchar_t kCameraLine[] = L"//Camera//\r\n";

// Everything before the first "//Camera//" CR LF (the whole entry when there is none).
std::wstring EntryTextPart(const std::wstring& entry);
bool EntryHasConditions(const std::wstring& entry);
// The non-empty lines after the first "//Camera//" CR LF.
std::vector<std::wstring> EntryConditionLines(const std::wstring& entry);
// The text part, "//Camera//" and each condition line, each ended by CR LF.
std::wstring BuildEntry(const std::wstring& textPart, const std::vector<std::wstring>& lines);
// The text with a final CR LF (added when it lacks one; an empty text stays empty).
std::wstring WithFinalLineBreak(std::wstring text);
// The lines of a text split at CR LF (the piece after the last CR LF included, also when empty).
std::vector<std::wstring> SplitCrLf(const std::wstring& text);

}  // namespace kav::plan

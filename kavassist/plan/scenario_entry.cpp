/*
 * Takes a target's entry text apart at its first camera marker line and puts it together again.
 * The marker includes its CR LF, so the text part keeps its own line break and BuildEntry can
 * append directly to it.
 */
#include "kavassist/plan/scenario_entry.h"

#include <cwchar>

namespace kav::plan {

std::wstring EntryTextPart(const std::wstring& entry) {
  const size_t camera = entry.find(kCameraLine);
  return camera == std::wstring::npos ? entry : entry.substr(0, camera);
}

bool EntryHasConditions(const std::wstring& entry) {
  return entry.find(kCameraLine) != std::wstring::npos;
}

std::vector<std::wstring> EntryConditionLines(const std::wstring& entry) {
  std::vector<std::wstring> lines;
  const size_t camera = entry.find(kCameraLine);
  if (camera == std::wstring::npos) return lines;
  for (std::wstring& line : SplitCrLf(entry.substr(camera + wcslen(kCameraLine)))) {
    // The split leaves an empty piece after the final CR LF, which must not become a condition
    // line.
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

std::wstring BuildEntry(const std::wstring& textPart, const std::vector<std::wstring>& lines) {
  // The marker is written even for an empty list, so EntryHasConditions then still returns true.
  std::wstring entry = textPart + kCameraLine;
  for (const std::wstring& line : lines) entry += line + kCrLf;
  return entry;
}

std::wstring WithFinalLineBreak(std::wstring text) {
  // The size test comes first because size() - 2 would wrap around on a one-character text.
  if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, kCrLf) != 0)) text += kCrLf;
  return text;
}

std::vector<std::wstring> SplitCrLf(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(kCrLf, start);
    if (end == std::wstring::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
}

}  // namespace kav::plan

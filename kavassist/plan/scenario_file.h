// The scenario file (the plan on disk) and the recognition of the foreign target lists.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kav::plan {

inline constexpr wchar_t kScenarioMark[] = L"//KAVassistScriptFile//";

enum class Dialect { kUnknown, kScenario, kCatalogueList, kCoordinateList, kMountList, kImagingLog };

// By the file's extension ("csv", any case, wins) or by the start of its text (with case).
Dialect DetectDialect(const std::wstring& text, const std::wstring& path);
// The text after the last "." of a path, lower-cased ("" when there is none).
std::wstring ExtensionOf(const std::wstring& path);

struct ScenarioContent {
  std::optional<std::wstring> startDigits;  // eight digits after "$$", when the first line has it
  std::vector<std::wstring> entries;        // each ends with CR LF
};
ScenarioContent ReadScenarioText(const std::wstring& text);

// The first line with "$$" and the start digits, then the entries with "//Telescope//" lines
// between them; without the final CR LF (the file adds it). Empty when there is no entry.
std::wstring BuildScenarioText(const std::wstring& startDigits, const std::vector<std::wstring>& entries);

}  // namespace kav::plan

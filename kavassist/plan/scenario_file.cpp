/*
 * Works out which kind of target list a text is, and converts between scenario text and its start
 * digits and entries. Reading and building mirror each other: entries are joined by a separator
 * line and split at it again, and the last line break, which the built text leaves off, is put
 * back on reading. The functions work only on the strings passed in and keep no state between
 * calls.
 */
#include "kavassist/plan/scenario_file.h"

#include <cwctype>

#include "kavassist/plan/scenario_entry.h"

namespace kav::plan {
namespace {

constexpr wchar_t kTelescopeLine[] = L"//Telescope//\r\n";

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.compare(0, wcslen(prefix), prefix) == 0;
}

}  // namespace

std::wstring ExtensionOf(const std::wstring& path) {
  const size_t dot = path.rfind(L'.');
  std::wstring extension = dot == std::wstring::npos ? L"" : path.substr(dot + 1);
  for (wchar_t& c : extension) c = static_cast<wchar_t>(towlower(c));
  return extension;
}

Dialect DetectDialect(const std::wstring& text, const std::wstring& path) {
  if (ExtensionOf(path) == L"csv") return Dialect::kImagingLog;
  if (StartsWith(text, kScenarioMark)) return Dialect::kScenario;
  if (StartsWith(text, L"//KAVassist@01//")) return Dialect::kCatalogueList;
  if (StartsWith(text, L"//KAVassist@02//")) return Dialect::kCoordinateList;
  if (StartsWith(text, L"$TEMMA")) return Dialect::kMountList;
  return Dialect::kUnknown;
}

ScenarioContent ReadScenarioText(const std::wstring& text) {
  ScenarioContent content;
  const size_t lineEnd = text.find(kCrLf);
  const std::wstring firstLine = text.substr(0, lineEnd);
  const size_t marks = firstLine.find(L"$$");
  // Zeros are appended before the cut, so short digits are filled up on the right: "$$2130" gives
  // "21300000", and a bare "$$" gives "00000000". The characters are not checked to be digits.
  if (marks != std::wstring::npos) content.startDigits = (firstLine.substr(marks + 2) + L"00000000").substr(0, 8);
  if (lineEnd == std::wstring::npos) return content;

  std::wstring rest = text.substr(lineEnd + 2);
  if (rest.size() >= 2 && rest.compare(rest.size() - 2, 2, kCrLf) == 0) rest.resize(rest.size() - 2);
  size_t start = 0;
  for (;;) {
    // With "A", the separator line and "B", the first pass stores "A" with its own CR LF and moves
    // start past the separator. The second pass finds no separator and takes "B" as the last
    // entry.
    const size_t end = rest.find(kTelescopeLine, start);
    std::wstring piece = rest.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (end == std::wstring::npos) {
      // The file's final line break belongs to the last entry too.
      if (!piece.empty()) content.entries.push_back(WithFinalLineBreak(std::move(piece)));
      return content;
    }
    // Two separators in a row enclose an empty piece, which is dropped rather than stored as an
    // empty entry.
    if (!piece.empty()) content.entries.push_back(std::move(piece));
    start = end + wcslen(kTelescopeLine);
  }
}

std::wstring BuildScenarioText(const std::wstring& startDigits, const std::vector<std::wstring>& entries) {
  if (entries.empty()) return {};
  std::wstring text = std::wstring(kScenarioMark) + L"$$" + startDigits + kCrLf;
  for (size_t i = 0; i < entries.size(); ++i) {
    // An entry always ends its last line, so the separator stands on a line of its own.
    text += WithFinalLineBreak(entries[i]);
    if (i + 1 < entries.size()) text += kTelescopeLine;
  }
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, kCrLf) == 0) text.resize(text.size() - 2);
  return text;
}

}  // namespace kav::plan

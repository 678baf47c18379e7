#include "kavassist/plan/catalogue_record.h"

#include "kavassist/plan/condition_line.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::plan {
namespace {

int NumberAt(const std::wstring& line, size_t start, size_t count) {
  return static_cast<int>(settings::LeadingNumber(Mid(line, start, count)));
}

std::wstring Trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

}  // namespace

CatalogueRecord ReadCatalogueRecord(const std::wstring& line) {
  CatalogueRecord r;
  r.raText = Mid(line, 1, 7);
  r.decText = Mid(line, 9, 6);
  r.name = Trimmed(Mid(line, 16, 13));
  r.type = Mid(line, 45, 2);
  r.magnitude = Mid(line, 48, 5);
  r.hours = NumberAt(line, 1, 2);
  r.minutes = NumberAt(line, 4, 2);
  r.tenths = NumberAt(line, 7, 1);
  r.sign = Mid(line, 9, 1) == L"-" ? L'-' : L'+';
  r.degrees = NumberAt(line, 10, 2);
  r.decMinutes = NumberAt(line, 13, 2);
  return r;
}

std::optional<std::wstring> FindCatalogueRecord(const std::wstring& catalogue,
                                                const std::wstring& designation, size_t offset) {
  const size_t found = catalogue.find(designation);
  if (found == std::wstring::npos || found < offset) return std::nullopt;
  const size_t start = found - offset;
  const size_t end = catalogue.find_first_of(L"\r\n", start);
  return catalogue.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

}  // namespace kav::plan

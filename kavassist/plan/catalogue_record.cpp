/*
 * Finds one object's line in the catalogue text, cuts it into fixed columns and turns the result
 * into display texts. A line from FindCatalogueRecord goes to ReadCatalogueRecord, whose record
 * feeds the display functions. Loading the file is separate and yields either its lines or a
 * message.
 */
#include "kavassist/plan/catalogue_record.h"

#include <cwchar>

#include "kavassist/forms/ansi_file.h"
#include "kavassist/plan/condition_line.h"
#include "kavassist/plan/coord_text.h"
#include "kavassist/settings_log/settings_values.h"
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
  // Column 6 holds the decimal point and is skipped: "05 35.4" gives 5, 35 and 4.
  r.tenths = NumberAt(line, 7, 1);
  // The sign is stored apart from the degrees because an integer cannot hold -0, as in "-00 30".
  r.sign = Mid(line, 9, 1) == L"-" ? L'-' : L'+';
  r.degrees = NumberAt(line, 10, 2);
  r.decMinutes = NumberAt(line, 13, 2);
  return r;
}

std::optional<std::wstring> FindCatalogueRecord(const std::wstring& catalogue,
                                                const std::wstring& designation, size_t offset) {
  const size_t found = catalogue.find(designation);
  // Only the first occurrence counts; if it stands too near the start of the text, no later one is
  // tried.
  if (found == std::wstring::npos || found < offset) return std::nullopt;
  // The offset must match the designation's column, as nothing here checks that a line starts at
  // this point. A match at 115 with offset 15 gives the text from 100 to the line's end.
  const size_t start = found - offset;
  const size_t end = catalogue.find_first_of(L"\r\n", start);
  return catalogue.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

std::wstring CatalogueRaDisplay(const CatalogueRecord& r) {
  wchar_t seconds[16];
  // Zero-padded to five characters: 1 tenth gives 06.00, 9 tenths give 54.00.
  swprintf(seconds, 16, L"%05.2f", r.tenths * 6.0);
  return Padded(r.hours, 2) + L"h" + Padded(r.minutes, 2) + L"m" + seconds + L"s  ";
}

std::wstring CatalogueDecDisplay(const CatalogueRecord& r) {
  return Mid(r.decText, 1, 1) + Padded(r.degrees, 2) + L"\xFF9F" + Padded(r.decMinutes, 2) + L"'00.0\"";
}

std::wstring CatalogueTargetText(const CatalogueRecord& r) {
  // A blank magnitude bypasses the number conversion, so an unknown value is not shown as a
  // figure.
  const bool blank = Trimmed(r.magnitude).empty();
  const std::wstring magnitude = blank ? r.magnitude : settings::DecimalForm(settings::LeadingNumber(r.magnitude));
  return r.name + L" (" + r.type + L")\r\n" + L"赤経 " + CatalogueRaDisplay(r) + L"赤緯 " + CatalogueDecDisplay(r) +
         L" (J2000)\r\n" + L"Mag\xFF1A" + magnitude + L"\r\n";
}

std::wstring MissingCatalogueMessage(const std::wstring& path) {
  return L"カタログファイル " + path + L" がありません。";
}

bool ReadCatalogueFile(std::vector<std::wstring>* lines, std::wstring* message) {
  const std::wstring path = settings::Settings().ProgramFolder + kCatalogueFile;
  if (forms::ReadAnsiLines(path, lines)) return true;
  *message = MissingCatalogueMessage(path);
  return false;
}

}  // namespace kav::plan

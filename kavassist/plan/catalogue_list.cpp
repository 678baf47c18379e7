// "//KAVassist@01//": catalogue names (NGC, IC, UGC, Messier), each with an optional exposure.
#include <cwctype>

#include "kavassist/plan/catalogue_record.h"
#include "kavassist/plan/condition_line.h"
#include "kavassist/plan/coord_text.h"
#include "kavassist/plan/foreign_lists.h"
#include "kavassist/plan/text_edit.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::plan {
namespace {

using settings::LeadingNumber;

// ngc 1976 -> NGC1976, m42 -> M042, ic434 -> IC0434, ugc1234 -> UGC01234, 1976 -> NGC1976.
std::wstring CatalogueName(const std::wstring& key) {
  // The number follows the one-letter prefix. A bare "1976" has none, so the default case reads it
  // again from the first character. The key must not be empty.
  const double number = LeadingNumber(key.substr(1));
  switch (key[0]) {
    case L'n': return L"NGC" + Padded(number, 4);
    case L'i': return L"IC" + Padded(number, 4);
    case L'u': return L"UGC" + Padded(number, 5);
    case L'm': return L"M" + Padded(number, 3);
    default: return L"NGC" + Padded(LeadingNumber(key), 4);
  }
}

}  // namespace

ForeignRead ReadCatalogueList(const std::wstring& text, const std::wstring& catalogue) {
  ForeignRead read;
  // Lives outside the loop, so a line without an exposure takes the last one given above it, or 0
  // before the first.
  double exposure = 0;
  for (const std::wstring& raw : ForeignLines(text)) {
    const std::wstring line = TrimBlanks(raw);
    if (line.empty()) continue;
    const std::vector<std::wstring> fields = SplitFields(line);
    if (fields.size() > 1) exposure = LeadingNumber(fields[1]);
    std::wstring key = TrimBlanks(fields[0]);
    for (wchar_t& c : key) c = static_cast<wchar_t>(towlower(c));
    // Cuts each prefix to the single letter CatalogueName switches on: "ngc1976" becomes "n1976".
    ReplaceAll(key, L"ngc", L"n");
    ReplaceAll(key, L"ic", L"i");
    ReplaceAll(key, L"ugc", L"u");
    if (key.empty() || key.compare(0, 2, L"//") == 0) continue;

    const std::wstring name = CatalogueName(key);
    // The offset is where the name stands in a record: 23 characters in for Messier names, 15 for
    // the others.
    const std::optional<std::wstring> record = FindCatalogueRecord(catalogue, name, name[0] == L'M' ? 23 : 15);
    if (!record) {
      read.items.push_back(MessageItem(fields[0] + L"は、カタログにない天体です。\r無視して続行します", L"天体名エラー"));
      continue;
    }
    const CatalogueRecord r = ReadCatalogueRecord(*record);
    // The catalogue gives tenths of a minute, and each is 6 seconds: "05 35.4" becomes 05h, 35m
    // and 4 * 6 = 24 seconds.
    const std::wstring ra = Mid(r.raText, 1, 2) + L"h" + Mid(r.raText, 4, 2) + L"m" + Pad00_0(r.tenths * 6.0) + L"s";
    // Declinations have whole arcminutes only, so the seconds are fixed: "-05 27" keeps its sign
    // and degrees as text.
    const std::wstring dec = Mid(r.decText, 1, 3) + L"\xFF9F" + Padded(r.decMinutes, 2) + L"'00.0\"";
    read.items.push_back(TargetItem(ForeignTargetText(name, ra, dec, {ForeignConditionLine(ExposureText(exposure))})));
  }
  return read;
}

}  // namespace kav::plan

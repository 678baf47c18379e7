// A record of the NGC 2000 catalogue file (fixed columns, one object per line): position,
// designations, object type and magnitude. Columns beyond a short line read as empty texts.
#pragma once

#include <optional>
#include <string>

namespace kav::plan {

inline constexpr wchar_t kCatalogueFile[] = L"\\ngc2000\\catalog2000.cat";

struct CatalogueRecord {
  std::wstring raText;     // columns 1-7, "hh mm.m"
  std::wstring decText;    // columns 9-14, "±dd mm"
  std::wstring name;       // columns 16-28, trimmed
  std::wstring type;       // columns 45-46
  std::wstring magnitude;  // columns 48-52
  int hours = 0, minutes = 0, tenths = 0;  // of the right ascension
  wchar_t sign = L'+';
  int degrees = 0, decMinutes = 0;
};

CatalogueRecord ReadCatalogueRecord(const std::wstring& line);

// The record that holds a designation: the first occurrence of it in the catalogue text (with
// case), its record starting `offset` characters before it. None when it does not occur or its
// record would begin before the text.
std::optional<std::wstring> FindCatalogueRecord(const std::wstring& catalogue,
                                                const std::wstring& designation, size_t offset);

}  // namespace kav::plan

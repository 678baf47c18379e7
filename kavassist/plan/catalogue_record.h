// A record of the NGC 2000 catalogue file (fixed columns, one object per line): position,
// designations, object type and magnitude. Columns beyond a short line read as empty texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

// The display texts of a record's position: 05h35m24.00s followed by two blanks, and
// -05ﾟ27'00.0 followed by a double quote (the sign of column 9 as it stands).
std::wstring CatalogueRaDisplay(const CatalogueRecord& record);
std::wstring CatalogueDecDisplay(const CatalogueRecord& record);
// The three-line target text of a record: "NAME (TYPE)", the coordinate line, "Mag：" and the
// magnitude ("#0.0", or its blank text as it stands), each line ended by CR LF.
std::wstring CatalogueTargetText(const CatalogueRecord& record);

// The catalogue file below the program folder, line by line; false (and the message naming the
// missing file) when it cannot be read.
bool ReadCatalogueFile(std::vector<std::wstring>* lines, std::wstring* message);
// "カタログファイル PATH がありません。"
std::wstring MissingCatalogueMessage(const std::wstring& path);

}  // namespace kav::plan

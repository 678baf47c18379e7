// What the coordinate dialog reads: typed right ascension and declination digits, catalogue
// designations to search, and the " = " coordinate texts another program puts on the clipboard.
#pragma once

#include <optional>
#include <string>

namespace kav::plan {

// hhmmssss (blanks, "+" and "." dropped, missing digits zeros) as 05h35m17.30s; none when
// invalid (negative, hour above 23, minute above 59).
std::optional<std::wstring> TypedRaText(const std::wstring& typed);
// A sign and ddmmsss as -05d23'28.0 followed by a double quote; none when invalid (beyond
// 90 degrees, minute above 59).
std::optional<std::wstring> TypedDecText(const std::wstring& typed);
// The catalogue key of a designation: m42 -> M042, NGC 224 -> NGC0224, ic434 -> IC0434,
// UGC 12 -> UGC00012; none when it is empty or starts with no catalogue letter.
std::optional<std::wstring> CatalogueKeyOf(const std::wstring& designation);

// A clipboard text whose first line holds " = " and ends in the sixteen characters of a
// position (eight right-ascension digits, a sign and seven declination digits).
struct ClipboardPosition {
  std::wstring name, ra, dec;
};
std::optional<ClipboardPosition> ReadClipboardPosition(const std::wstring& text);

}  // namespace kav::plan

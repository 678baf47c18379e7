// Readers of the foreign target lists: each turns a list's text into target texts (name,
// coordinate line, "//Camera//", condition lines) and the messages to show on the way, in order.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kav::plan {

// A target text to hand to the target intake, or (target empty) a message to show.
struct ForeignItem {
  std::wstring target;
  std::wstring message, title;
  UINT flags = MB_OK;
};

inline ForeignItem TargetItem(std::wstring target) {
  ForeignItem item;
  item.target = std::move(target);
  return item;
}
inline ForeignItem MessageItem(std::wstring message, std::wstring title) {
  ForeignItem item;
  item.message = std::move(message);
  item.title = std::move(title);
  item.flags = MB_OK | MB_ICONINFORMATION;
  return item;
}

struct ForeignRead {
  std::vector<ForeignItem> items;
  bool resetStartDigits = false;  // the preparation start times become 00:00
};

// "//KAVassist@01//": object names looked up in the catalogue text.
ForeignRead ReadCatalogueList(const std::wstring& text, const std::wstring& catalogue);
// "//KAVassist@02//": names with coordinate texts.
ForeignRead ReadCoordinateList(const std::wstring& text);
// "$TEMMA": line pairs of coordinates and exposure.
ForeignRead ReadMountList(const std::wstring& text);
// The program's own daily imaging log.
ForeignRead ReadImagingLog(const std::wstring& text);

// Shared by the readers.
// The lines at CR LF; a last line without a line break counts too.
std::vector<std::wstring> ForeignLines(const std::wstring& text);
std::vector<std::wstring> SplitFields(const std::wstring& line);
std::wstring TrimBlanks(const std::wstring& text);
// Whole seconds (halves to the even neighbour) as hh:nn:ss; whole days are dropped.
std::wstring ExposureText(double seconds);
// "FL=0,BN=0,DF=0,FF=0," (unset: all -1), the exposure, ",IT=01/000,IN=0000".
std::wstring ForeignConditionLine(const std::wstring& exposure, bool unset = false);
// Name, the coordinate line "赤経 ra 赤緯 dec (J2000)", "//Camera//" and the condition lines.
std::wstring ForeignTargetText(const std::wstring& name, const std::wstring& ra, const std::wstring& dec,
                               const std::vector<std::wstring>& conditions);
// The one message that counts the rows a reader skipped.
ForeignItem SkippedRowsMessage(int rows);

}  // namespace kav::plan

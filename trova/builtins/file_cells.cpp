/*
 * Cuts lines into cells, reads one cell as a value and rebuilds a line with one cell exchanged.
 * CutCell takes the next cell off the front of a view and serves both ReadCell and ReplaceCell, so
 * they agree on where a cell ends. ReadCell leaves the uncut remainder in the slot's cache. That
 * cache is valid only while the line is unchanged, so code that edits Lines has to clear it.
 */
#include "trova/builtins/file_cells.h"

#include <string>

#include "trova/common/numbers.h"
#include "trova/common/tokens.h"
#include "trova/interp/core/file_hoji.h"

namespace trova {
namespace {

bool TrimmedAway(wchar_t c) noexcept { return c <= L' ' && c != L'\t'; }

std::wstring_view CutCell(std::wstring_view& rest, wchar_t delimiter, int64_t quoteMode) {
  const wchar_t delims[2] = {delimiter, 0};
  return CutToken(rest, std::wstring_view(delims, 1), false, false, false, quoteMode != kQuotesIgnore);
}

}  // namespace

std::wstring_view TrimKeepTabs(std::wstring_view text) noexcept {
  size_t from = 0, to = text.size();
  while (from < to && TrimmedAway(text[from])) ++from;
  while (to > from && TrimmedAway(text[to - 1])) --to;
  return text.substr(from, to - from);
}

Value NumberOrText(std::wstring_view text) {
  if (!IsNumericText(text, true, false)) return Value::Str(text);
  // A number text holds ASCII characters only.
  std::string narrow(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) narrow[i] = char(text[i]);
  return Value::AnsiBytes(narrow);
}

Value CellValue(std::wstring_view cell, int64_t quoteMode) {
  const std::wstring_view t = TrimKeepTabs(cell);
  if (t.size() < 2 || t.front() != L'"' || (quoteMode != kQuotesStrip && quoteMode != kQuotesCsv))
    return NumberOrText(cell);
  if (quoteMode == kQuotesStrip) {
    // The quotes come off only when the next quote after the opening one is also the last
    // character. In "a"b" it is found at index 2, not 4, so the cell keeps its quotes.
    if (t.find(L'"', 1) == t.size() - 1) return Value::Str(t.substr(1, t.size() - 2));
    return NumberOrText(cell);
  }
  const std::wstring_view inner = t.back() == L'"' ? t.substr(1, t.size() - 2) : t;
  std::wstring out;
  out.reserve(inner.size());
  for (size_t i = 0; i < inner.size(); ++i) {
    out += inner[i];
    if (inner[i] == L'"' && i + 1 < inner.size() && inner[i + 1] == L'"') ++i;
  }
  return NumberOrText(out);
}

Value ReadCell(TFileHoji& slot, int32_t row, int64_t column, int64_t quoteMode) {
  const std::wstring& line = slot.Lines[size_t(row) - 1];
  if (column <= 0) return CellValue(line, quoteMode);
  const wchar_t delimiter = slot.TabCells ? L'\t' : L',';
  // Only a column further right can continue from the cache, because the text up to and including
  // the cached column is already cut off.
  const bool fromCache = slot.CachedRow == row && slot.CachedColumn < column;
  std::wstring_view rest = fromCache ? std::wstring_view(slot.CachedRest) : std::wstring_view(line);
  std::wstring_view cell;
  for (int64_t at = fromCache ? slot.CachedColumn : 0; at < column; ++at) {
    rest = TrimKeepTabs(rest);
    if (rest.empty()) {
      cell = {};
      break;
    }
    cell = TrimKeepTabs(CutCell(rest, delimiter, quoteMode));
  }
  // Made before the cache is edited below: cell may be a view into CachedRest, whose characters
  // the erase moves.
  Value result = CellValue(cell, quoteMode);
  // The rest is kept for the next cell of this line (a view into the line or the cache).
  if (rest.empty()) slot.CachedRest.clear();
  else if (fromCache) slot.CachedRest.erase(0, size_t(rest.data() - slot.CachedRest.data()));
  else slot.CachedRest.assign(rest);
  slot.CachedRow = row;
  slot.CachedColumn = int32_t(column > INT32_MAX ? INT32_MAX : column);
  return result;
}

std::wstring ReplaceCell(std::wstring_view line, int64_t column, std::wstring_view value,
                         int64_t quoteMode, wchar_t delimiter) {
  std::wstring out;
  std::wstring_view rest = line;
  // Cells the line lacks come out empty, so column 3 of an empty line gets two delimiters in front
  // of the value.
  for (int64_t at = 1; at < column; ++at) {
    out += CutCell(rest, delimiter, quoteMode);
    out += delimiter;
  }
  CutCell(rest, delimiter, quoteMode);  // the old cell
  if (quoteMode == kQuotesCsv && value.find(L'"') != std::wstring_view::npos) {
    out += L'"';
    for (wchar_t c : value) {
      out += c;
      if (c == L'"') out += L'"';
    }
    out += L'"';
  } else {
    out += value;
  }
  if (!TrimKeepTabs(rest).empty()) {
    out += delimiter;
    out += rest;
  }
  return out;
}

}  // namespace trova

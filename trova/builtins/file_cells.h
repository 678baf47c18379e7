// Cells of the lines of an FOPEN file: a line is cut at "," (or TAB) outside double
// quotes, each cell without the blanks around it. FGET reads one cell, remembering where
// it stopped so that the cells of a line read left to right are cut once; FPUT replaces
// one cell and keeps the rest of the line as it stands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "trova/common/value.h"

namespace trova {

struct TFileHoji;

// Quote modes of FGET and FPUT.
constexpr int64_t kQuotesStrip = 0;   // "b,c" reads as b,c
constexpr int64_t kQuotesCsv = 2;     // "say ""hi""" reads as say "hi"; FPUT writes it so
constexpr int64_t kQuotesIgnore = 3;  // a double quote is a character like any other

// Blanks and control characters removed from both ends, TAB excepted.
std::wstring_view TrimKeepTabs(std::wstring_view text) noexcept;

// The cell `column` (from 1) of line `row` (from 1) of the slot, as FGET returns it.
// Uses and updates the slot's cell cache.
Value ReadCell(TFileHoji& slot, int32_t row, int64_t column, int64_t quoteMode);

// A cell of a line as FGET returns it: the quotes handled by the mode; a number comes
// back as narrow text (VARTYPE 256) unless mode 0 took its quotes off.
Value CellValue(std::wstring_view cell, int64_t quoteMode);

// `line` with cell `column` (from 1) replaced by `value`, as FPUT writes it.
std::wstring ReplaceCell(std::wstring_view line, int64_t column, std::wstring_view value,
                         int64_t quoteMode, wchar_t delimiter);

// A number text as a narrow text value holding the same characters; any other text as a
// normal text value.
Value NumberOrText(std::wstring_view text);

}  // namespace trova

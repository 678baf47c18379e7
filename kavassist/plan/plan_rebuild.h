// The texts the pop-up menu's tools rebuild the plan from: the rebuild text the plan reader
// takes, the order of a sort by right ascension, offset copies and a renamed entry.
#pragma once

#include <string>
#include <vector>

namespace kav::plan {

// "//KAVassistScriptFile//", CR LF, then the entries with "//Telescope//" CR LF between two
// of them (and before the first when `leadingSeparator`).
std::wstring RebuildText(const std::vector<std::wstring>& entries, bool leadingSeparator = false);

// Rows "coordinate text%%%%entry" in ascending order, rearranged for a plan that spans 13 hours
// or more: the rows from 12 h on first, then the rest. Returns the entries in the new order.
std::vector<std::wstring> RaSortedEntries(const std::vector<std::wstring>& sortedRows);

// The copies of an entry offset in declination by +O, -O, +2O, -2O, +3O, -3O arc minutes
// (the first `copies` of them); a copy beyond a pole is skipped and the others keep their
// numbers. Each copy's name line is the name followed by "(j)". None when the entry has no
// "赤緯" ... "(J2000)" part.
std::vector<std::wstring> OffsetCopies(const std::wstring& entry, int copies, int arcMinutes);

// The entry with its name line (its first line) replaced.
std::wstring RenamedEntry(const std::wstring& entry, const std::wstring& name);

}  // namespace kav::plan

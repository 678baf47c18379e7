// The log viewer's texts: the sky-atlas position of a log row, the outside viewer's command
// line, the choice among an image's files, the order of sorted rows.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kav::settings {

// The coordinate cell of a log row (05h35m17s-05d23m28s) as the sky atlas takes it
// (05:35:17-05:23:28); nothing when the result is not of the form hh:mm:ss[.s…]±dd:mm:ss. The
// log is a file anyone can edit: only that form may reach a command line.
std::optional<std::wstring> AtlasPosition(const std::wstring& cell);
// True for hh:mm:ss with an optional decimal, a sign, dd:mm:ss.
bool IsAtlasPosition(const std::wstring& text);

// The outside viewer's command line: the program and the image, each quoted, in that order.
std::wstring ViewerCommandLine(const std::wstring& viewer, const std::wstring& image);

// Of the files found for an image (in the order found), the one to open: the second when the
// first one's name holds ".jpg" and there is a second, else the first.
size_t ImageFileToOpen(const std::vector<std::wstring>& names);

// "画像ファイル(" name ")がありません".
std::wstring MissingImageMessage(const std::wstring& name);

// The order of two cells of the sorted column: below 0 when `a` comes first. Texts compare
// without regard to case; `descending` turns the order round.
int CompareCells(const std::wstring& a, const std::wstring& b, bool descending);

// A text without its leading and trailing blanks.
std::wstring TrimBlanks(const std::wstring& text);

}  // namespace kav::settings

// Text files of KAV assist: the system's ANSI code page, lines ended by CR LF.
#pragma once

#include <string>
#include <vector>

namespace kav::forms {

// The lines of a file (CR LF, or a lone LF, ends a line; a last line without an end counts).
// False when the file cannot be read.
bool ReadAnsiLines(const std::wstring& path, std::vector<std::wstring>* lines);
// Writes every line followed by CR LF; false when the file cannot be written.
bool WriteAnsiLines(const std::wstring& path, const std::vector<std::wstring>& lines);
// Appends lines the same way (the file is created when missing).
bool AppendAnsiLines(const std::wstring& path, const std::vector<std::wstring>& lines);

// A whole file as text, line ends kept. False when the file cannot be read.
bool ReadAnsiText(const std::wstring& path, std::wstring* text);
// Writes the text as it stands, replacing the file; false when it cannot be written.
bool WriteAnsiText(const std::wstring& path, const std::wstring& text);

std::string ToAnsi(const std::wstring& text);
std::wstring FromAnsi(const std::string& bytes);

}  // namespace kav::forms

// Path, case and file routines the script file reader needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trova::prep {

// Upper-cases a-z outside double quotes; with keepMembers a name that directly follows
// a "." keeps its case.
std::wstring UpperCaseOutsideQuotes(const std::wstring& text, bool keepMembers);
// Replaces ideographic spaces and tabs outside double quotes by blanks.
std::wstring BlankOutsideQuotes(const std::wstring& text);
// Text after the last "\" or "/" outside double quotes.
std::wstring ExtractFileNameAny(const std::wstring& path);
// Default extension ".TQV" and relative names resolved against base (or the current
// directory when base is empty).
std::wstring ResolveScriptName(const std::wstring& name, const std::wstring& base);
std::wstring CurrentDirectory();
bool FileExists(const std::wstring& path);
// Last-write time in FILETIME ticks, 0 when it cannot be read.
uint64_t FileWriteTime(const std::wstring& path);
// Reads a text file with encoding detection (UTF-16LE and UTF-8 byte-order marks, valid
// multi-byte UTF-8, else the ANSI code page) into lines. Returns false on failure.
bool ReadScriptTextFile(const std::wstring& path, std::vector<std::wstring>& lines);
// The whole file as bytes; throws std::runtime_error when it cannot be read.
std::string ReadFileBytes(const std::wstring& path);

}  // namespace trova::prep

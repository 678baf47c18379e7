// The encoded form of a script (a header line, a checksum line and scrambled lines),
// used for embedded scripts and by the conversion run. TReadTqvFile::DecodeScript and
// TReadTqvFile::EncodeScript (reader.h) read and write it.
#pragma once

#include <string>

namespace trova {

// Cuts the first line ending in CR LF off bytes into line; without a CR LF the whole
// remainder is the line and bytes becomes empty.
void CutAnsiLine(std::string& bytes, std::string& line);

// Header text of a format version 1..5 (version 5 is written).
std::wstring EncodedScriptHeader(int version);

// First line of the plain script a built executable carries, put there by the builder
// before encoding: the runner plays an embedded script only when its first decoded line
// is exactly this, and drops the line.
inline constexpr wchar_t kEmbeddedScriptMarker[] = L"__TROVA_EMBEDDED_SCRIPT_V1__";

}  // namespace trova

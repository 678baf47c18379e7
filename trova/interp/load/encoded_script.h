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

}  // namespace trova

// The conversion run "/a": a script file in the encoded form.
#pragma once

#include <string>

namespace trova {

class TReadTqvFile;

// Converts `input` (its extension made ".TQV"; an ".ORG" input is first copied to that
// name) into `output` with the extension ".TQV", or onto itself when `output` is empty
// (the unconverted file then stays beside it as ".ORG"). False when the input does not
// exist or nothing could be written.
bool ConvertScriptFile(TReadTqvFile& reader, const std::wstring& input, const std::wstring& output);

}  // namespace trova

// A readable dump of the prepared program (tests compare it with golden files).
#pragma once

#include <string>

namespace trova {

class TUScript;

// One line per prepared line: index, statement kind, source-map number and the prepared
// text; then the procedure, module, TEXTBLOCK, CONST and DEF_DLL tables. Every
// occurrence of hidePrefix (any letter case) is written as "<DIR>".
std::wstring DumpPreparedProgram(const TUScript& s, const std::wstring& hidePrefix = std::wstring());

}  // namespace trova

// Exe mode: the script a built executable carries and the arguments it plays with.
#pragma once

#include <string>
#include <vector>

namespace trova {

class TReadTqvFile;

// The program text of the embedded script: decoded, its validity marker checked and
// dropped. False with empty lines when there is none to play; `error` then holds the
// decoder's message for a damaged script (nothing for a text without the marker).
bool EmbeddedScriptLines(TReadTqvFile& reader, std::vector<std::wstring>& lines,
                         std::wstring& error);

// Every non-empty CR-separated argument is a parameter; "-R<n>" too.
std::vector<std::wstring> ExeModeParameters(const std::wstring& commandLineScript);

}  // namespace trova

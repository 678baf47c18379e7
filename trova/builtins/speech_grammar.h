// The word grammar of RECOSTATE: an XML grammar whose one top-level rule lists the words,
// written to a temporary file for the recognizer to load.
#pragma once

#include <string>
#include <vector>

namespace trova {

// The five XML special characters as entities.
std::wstring EscapeXmlText(const std::wstring& text);

// The grammar's lines, CR LF separated, each word escaped inside its <P> element.
std::wstring BuildWordGrammar(const std::vector<std::wstring>& words);

// The words of a RECOSTATE list: full-width spaces removed, trimmed, empty ones dropped.
std::vector<std::wstring> CleanGrammarWords(const std::vector<std::wstring>& words);

// Writes text in UTF-8 with a byte-order mark as a new "RECOSTATE_TMP.xml" in folder
// (which ends with "\"); when that name is held by someone else, a unique name beside
// it. The path written, or "" when no file could be made.
std::wstring WriteGrammarFile(const std::wstring& folder, const std::wstring& text);

}  // namespace trova

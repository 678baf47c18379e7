// The files the recognizer double reads: the word grammar a recognizer is given and the
// phrase a test "says".
#pragma once

#include <string>
#include <vector>

namespace speechdouble {

// The words of a grammar file (UTF-8, byte-order mark optional): the text of each <P>
// element with the five XML entities decoded. False when the file is missing or not
// well-formed: a bare "<" or "&" inside an element, as a real grammar compiler refuses.
bool ReadWordGrammar(const std::wstring& path, std::vector<std::wstring>& words);

// The phrase in the file (trimmed), the file deleted; false when there is none.
bool TakePhraseFile(const std::wstring& path, std::wstring& phrase);

}  // namespace speechdouble

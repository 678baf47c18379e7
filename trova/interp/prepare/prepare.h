// The preparation pass: turns the reader's lines into the prepared program (prepared
// lines, source map, statement kinds, BlockLines, procedure and declaration tables),
// executing load-time declarations and OPTION lines. Runs on the GUI thread before a run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trova {

class TUScript;

// Errors become load-error lines or are reported through ScriptError (AbortFlag set).
void FReLoad(TUScript& s, const std::vector<std::wstring>& lines);

// Empties the prepared program: its lines, source map and parsed forms, and the module,
// procedure, DEF_DLL, TEXTBLOCK and constant tables. Preparation starts from here.
void ClearPreparedProgram(TUScript& s);

// Scanning from 1-based position count down to 1 (quotes toggled, ")" counted up and "("
// down outside quotes), the 1-based position of the first "(" met at count 0, else -1.
int32_t FindOpenParenBackward(int32_t count, const std::wstring& text);
// True when the token RESULT stands in the text (outside quotes and brackets).
bool HasResultToken(const std::wstring& text);
// Whether text remains after cutting one token: set A (procedure names) or set B
// (module and TEXTBLOCK names).
bool HasExtraToken(const std::wstring& name, bool setB);

}  // namespace trova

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

// True when the token RESULT stands in the text (outside quotes and brackets).
bool HasResultToken(const std::wstring& text);
// Whether text remains after cutting one token: set A (procedure names) or set B
// (module and TEXTBLOCK names).
bool HasExtraToken(const std::wstring& name, bool setB);

}  // namespace trova

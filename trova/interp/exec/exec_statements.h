// The single-line statements of the executor: assignments and calls (classified on
// their first run per thread), PRINT, EXIT, EXITEXIT, BREAK, CONTINUE, DIM, HASHTBL,
// DEF_DLL, CALL, THREAD, WITH and the COM error switches.
#pragma once

#include <cstdint>
#include <string>

namespace trova {

class TUScript;
struct THensuFmt;
struct PreparedLineInfo;

// A line of kind 1 to 4, taken on the path its first run chose.
void ExecCachedStatement(TUScript& s, THensuFmt& scope, const PreparedLineInfo& info,
                         const std::wstring& text, int32_t kind);

// A keyword statement (PRINT ... COM_ERR_RET); false when the kind is no such statement.
bool ExecKeywordStatement(TUScript& s, THensuFmt& scope, const PreparedLineInfo& info,
                          const std::wstring& text, int32_t kind);

// A line of kind 0: classified and run. Returns the kind the calling thread keeps for
// the line (0 while it must be classified again).
int32_t ExecPlainStatement(TUScript& s, THensuFmt& scope, const PreparedLineInfo& info,
                           const std::wstring& text);

}  // namespace trova

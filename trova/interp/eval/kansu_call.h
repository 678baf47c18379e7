// The call dispatch of NAME(arguments): a user FUNCTION or PROCEDURE, a builtin (the
// interpreter's own rows of the catalogue run here, the others through the builtin
// dispatcher), a DEF_DLL function, or a COM method.
#pragma once

#include <string>

#include "trova/common/value.h"

namespace trova {

class TUScript;
struct THensuFmt;
struct TExprToken;

// callFlag: a CALL statement (a script file); threadFlag: a THREAD start.
void KansuCall(TUScript& s, const std::wstring& text, THensuFmt& scope, bool callFlag,
               bool threadFlag, Value& result);

// The same with the text already cut: name before the first "(", args between it and
// the final ")", whole = the trimmed call text.
void KansuCallSplit(TUScript& s, const std::wstring& name, const std::wstring& args,
                    const std::wstring& whole, THensuFmt& scope, bool callFlag,
                    bool threadFlag, Value& result);

// A call token of an expression or a call statement: the same as KansuCallSplit of its
// name, arguments and text (no call or thread flag), with the arguments cut beforehand
// and a plain name's procedure or builtin found once.
void KansuCallToken(TUScript& s, const TExprToken& call, THensuFmt& scope, Value& result);

// The header line of the prepared FUNCTION a call token names (found once, as
// KansuCallToken finds it); -1 when it names anything else. For a token with its
// arguments cut and a name without a dot, called from a scope outside any module.
int32_t PlainCallFunction(TUScript& s, const TExprToken& call, THensuFmt& scope);

// Runs one of the interpreter's own builtins (the math group) by its catalogue row's text
// handler; the other builtins go to TScriptServices::CallBuiltin.
void CallCatalogueBuiltin(TUScript& s, int32_t id, const std::wstring& args, Value& result,
                          THensuFmt& scope);

}  // namespace trova

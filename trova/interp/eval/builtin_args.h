// The builtin argument model: every builtin outside the math group reaches its code
// through CallBuiltin, which cuts the argument text at top-level commas, evaluates each
// argument (or keeps its source text), turns the value into text and, where the text is a
// number, into a Double and a 64-bit integer, refuses text where the builtin wants a
// number, routes script-thread calls by the catalogue row and runs the row's handler
// with the argument record (core/builtin_args_record.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trova/common/value.h"
#include "trova/interp/base/expr_parse.h"
#include "trova/interp/core/builtin_args_record.h"

namespace trova {

class TUScript;
struct THensuFmt;

// The builtin dispatcher (TScriptServices::CallBuiltin) for the ids 12..133 but the math
// ids. The result is the empty text unless the builtin sets one. Its own failures
// ("Definition is wrong: ", too many arguments, "SyntaxError-20", a refused script
// thread, a builtin this build lacks) go through ScriptError; an exception of a handler
// leaves it for KansuCall to report.
void CallBuiltin(TUScript& s, int32_t id, const std::wstring& argText, Value& result,
                 THensuFmt& scope);
// The same for a call token whose argument text was cut beforehand (its callArgs, cut
// as CallBuiltin cuts argText, each piece parsed once): nothing is cut or looked up again.
void CallBuiltinCut(TUScript& s, int32_t id, const std::vector<TCallArgument>& cut, Value& result,
                    THensuFmt& scope);

// The text the argument model gives a value that is no Boolean: Null one U+0000, an
// object its reference as an unsigned decimal number (NOTHING "0"), an error value
// "ERROR", any other value its standard text, written into out (reusing its room). False
// for a value without a text form (an array).
bool VariantToArgText(const Value& value, std::wstring& out);

// The catchable message of a builtin that refuses script threads (OLEEVENT, SETHOTKEY).
std::wstring ThreadRefusalMessage(int32_t builtinId);

}  // namespace trova

// Arguments that are not plain values: arrays and hash tables passed by name, SPLIT and
// SLICE results, a called script file's PARAM_STR, and the VAR parameters written back
// into the caller after the body.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trova/common/value.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/core/scope.h"

namespace trova {

class TUScript;

// An array or hash-table parameter bound to its argument's text; returns its binding code.
int32_t BindArrayParameter(TUScript& s, const TProcParam& param, const std::wstring& text, TCallFrame& frame,
                           THensuFmt& caller);

// The VAR parameters' values written back into the caller, by the binding codes.
void CopyBack(TUScript& s, const TProcHeader& proc, THensuFmt& callee, THensuFmt& caller,
              const std::vector<std::wstring>& argTexts, const int32_t* codes);

// A called script file's arguments as the array PARAM_STR.
void DeclareParamStr(TUScript& s, THensuFmt& callee, const std::vector<Value>& values);

// Copies the caller's array named by `source` (or the slice of it that its indexes name)
// into the callee's last declared array parameter; with calleeName the callee's array is
// copied back instead.
void CopyArrayArgument(TUScript& s, const std::wstring& source, THensuFmt& callee,
                       const std::wstring* calleeName, THensuFmt& caller);

}  // namespace trova

// Escape routine of the load-time constant evaluator (TReadTqvFile::EvalConstExpr).
#pragma once

#include <string>

namespace trova {

// The script's quote, line-break and tab marks (<#_DBL>, <#DBL> ...) in a constant's value.
std::wstring ExpandQuoteEscapes(std::wstring text);

}  // namespace trova

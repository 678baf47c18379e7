// The operators of the expression language on script values. Each returns false when
// the operation fails (the expression then fails).
#pragma once

#include <cstdint>

#include "trova/common/value.h"
#include "trova/interp/base/expr_parse.h"

namespace trova {

class TUScript;
struct THensuFmt;

bool OpAdd(const TUScript& s, const THensuFmt& scope, const Value& a, const Value& b,
           Value& out);
// "-", "*", "/" and MOD.
bool OpArithmetic(const TUScript& s, TExprTokenKind op, const Value& a, const Value& b,
                  Value& out);
// AND, OR, XOR on the operands truncated to 64-bit integers.
bool OpBitwise(TExprTokenKind op, const Value& a, const Value& b, Value& out);
// = <> < > <= >=; aIsEmptyName: the operand's first token was the name EMPTY.
bool OpCompare(const TUScript& s, TExprTokenKind op, const Value& a, bool aIsEmptyName,
               const Value& b, bool bIsEmptyName, bool& result);
// The order of two Doubles as a comparison takes it (-1, 0, 1; a NaN compares equal).
inline int DoubleOrder(double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); }
// Whether the comparison op holds for two operands in that order; false for another op.
inline bool OrderHolds(TExprTokenKind op, int order, bool& result) {
  switch (op) {
    case kTokEq: result = order == 0; return true;
    case kTokNe: result = order != 0; return true;
    case kTokLt: result = order < 0; return true;
    case kTokGt: result = order > 0; return true;
    case kTokLe: result = order <= 0; return true;
    case kTokGe: result = order >= 0; return true;
    default: return false;
  }
}
// OpCompare's result where it needs neither a conversion nor the locale: two Doubles, or
// = and <> of two wide texts of plain ASCII. False when undecided (nothing was done).
bool QuickCompare(const TUScript& s, TExprTokenKind op, const Value& a, const Value& b, bool& result);
// "!": TRUE when the operand equals 0 (Empty counts as 0).
bool OpNot(const Value& v, bool& result);
// Unary minus (a text is read as a number first).
bool OpNegate(const Value& v, Value& out);

// The value as a Double truncated toward zero to a 64-bit integer.
bool TruncateToInt64(const Value& v, int64_t& out);

}  // namespace trova

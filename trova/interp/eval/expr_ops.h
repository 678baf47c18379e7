// The operators of the expression language on script values. Each returns false when
// the operation fails (the expression then fails).
#pragma once

#include <cmath>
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
// A finite double that is no whole number (cheap test first: most results are small):
// an evaluation's result to be rounded to 15 digits.
inline bool HasFraction(double d) {
  if (d > -4.5e15 && d < 4.5e15) return d != static_cast<double>(static_cast<int64_t>(d));
  return std::isfinite(d) && d != std::trunc(d);
}
// A Double holding a whole number in the 64-bit range: MOD's rounding, in any rounding
// mode, gives that number itself.
inline bool WholeInt64(double d, int64_t& i) {
  if (!(d > -9.2233720368547758e18 && d < 9.2233720368547758e18)) return false;
  i = static_cast<int64_t>(d);
  return static_cast<double>(i) == d;
}
// ia % ib (ib neither 0 nor -1); the 32-bit division where both fit, which is the
// faster one on many processors.
inline int64_t Remainder(int64_t ia, int64_t ib) {
  if (ia == int32_t(ia) && ib == int32_t(ib)) return int32_t(ia) % int32_t(ib);
  return ia % ib;
}
// + - * / MOD of two Doubles with the results the operators give them; false when the
// operation would fail (overflow, MOD of a fraction or by zero) or op is none of them:
// the general way then gives the failure.
inline bool ArithInDoubles(TExprTokenKind op, double a, double b, double& out) {
  int64_t ia = 0;
  int64_t ib = 0;
  switch (op) {
    case kTokPlus: out = a + b; break;
    case kTokMinus: out = a - b; break;
    case kTokMul: out = a * b; break;
    case kTokDiv: out = b == 0 ? 0.0 : a / b; break;
    case kTokMod:
      if (!WholeInt64(a, ia) || !WholeInt64(b, ib) || ib == 0) return false;
      out = static_cast<double>(ib == -1 ? 0 : Remainder(ia, ib));
      return true;
    default: return false;
  }
  return std::isfinite(out);
}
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

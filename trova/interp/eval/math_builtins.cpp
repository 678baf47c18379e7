// The math builtins computed by the interpreter itself. Floating-point faults are
// detected explicitly (the hardware exceptions are masked) and raised as the script's
// control word asks: an unmasked fault is an error, a masked one gives NaN or infinity.
#include "trova/interp/eval/math_builtins.h"

#include <cmath>

#include "trova/common/value_convert.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

// A set bit means masked, so a control word of 0 raises on all three faults and 0x0D on none of
// them.
constexpr int32_t kInvalidMask = 0x01;
constexpr int32_t kZeroDivideMask = 0x04;
constexpr int32_t kOverflowMask = 0x08;

// Each fault method either throws or returns the value that stands in for the result, so a caller
// can use it as an ordinary operand.
struct TFpuCheck {
  int32_t controlWord;

  double Invalid() const {
    if (!(controlWord & kInvalidMask)) throw ScriptRaise(L"Invalid floating point operation");
    return std::nan("");
  }
  // Just the sign of the argument counts: Ln(0) passes -1 and gets minus infinity when the fault
  // is masked.
  double ZeroDivide(double sign) const {
    if (!(controlWord & kZeroDivideMask)) throw ScriptRaise(L"Floating point division by zero");
    return std::copysign(HUGE_VAL, sign);
  }
  // A masked overflow passes the infinity through, as for exp(1000). NaN goes to Invalid, so it
  // comes back as NaN or raises by its own mask bit.
  double Finite(double r) const {
    if (std::isinf(r) && !(controlWord & kOverflowMask)) throw ScriptRaise(L"Floating point overflow");
    if (std::isnan(r)) return Invalid();
    return r;
  }
  // Zero is tested before the sign, so -0.0 also counts as a division by zero and not as an
  // invalid operand.
  double Ln(double x) const {
    if (x == 0) return ZeroDivide(-1);
    if (x < 0) return Invalid();
    return std::log(x);
  }
};

// a0 rounded to the nearest multiple of 10^digits, ties to even, in extended precision.
double RoundToDigits(double a0, double a1) {
  // The fraction of the digit count is cut off: 2.7 means 2, and -20.5 means -20, which still
  // passes the range check.
  const double digits = std::trunc(a1);
  // Written as a negated range so that NaN is refused too; the cast to int below would be
  // undefined for it.
  if (!(digits >= -20 && digits <= 20)) throw ScriptRaise(L"Range check error");
  const int d = static_cast<int>(digits);
  // Dividing by an exact power of ten keeps ties such as 1250 / 100 exact.
  const long double factor = std::pow(10.0L, d < 0 ? -d : d);
  // Positive digits round before the decimal point: 1250 with 2 gives 12.5, then 12, then 1200,
  // while 1350 gives 13.5, 14 and 1400. Negative digits round after it: 0.25 with -1 becomes 2.5,
  // then 2, then 0.2.
  const long double scaled = d >= 0 ? a0 / factor : a0 * factor;
  const long double floorPart = std::floor(scaled);
  const long double diff = scaled - floorPart;
  long double rounded = floorPart;
  // The floor also serves negative values: -2.5 has floor -3 and diff 0.5, and since -3 is odd it
  // goes up to -2.
  if (diff > 0.5L || (diff == 0.5L && std::fmod(floorPart, 2.0L) != 0)) rounded += 1;
  return static_cast<double>(d >= 0 ? rounded * factor : rounded / factor);
}

// The order of the tests matters: exponent 0 comes first, so 0 to the power 0 is 1 and raises
// nothing.
double Power(const TFpuCheck& fpu, double base, double exponent) {
  if (exponent == 0) return 1;
  if (base == 0) return exponent > 0 ? 0 : fpu.ZeroDivide(1);
  // A negative base needs a whole exponent: -2 to the power 3 is -8, but -2 to the power 0.5 has
  // no real result.
  if (base < 0 && exponent != std::trunc(exponent)) return fpu.Invalid();
  return fpu.Finite(std::pow(base, exponent));
}

// The ids must match the catalogue's row numbers. An id without a case gives 0 and no error.
Value Compute(const TFpuCheck& fpu, int32_t id, const double* a) {
  switch (id) {
    case 0: return Value(std::trunc(a[0]));
    case 1: return Value(std::fabs(a[0]));
    case 2: return a[0] >= 0 ? Value(a[0]) : Value::Int32(0);
    case 3: return Value(RoundToDigits(a[0], a[1]));
    case 4: return Value(a[0] < 0 ? fpu.Invalid() : std::sqrt(a[0]));
    case 5: return Value(Power(fpu, a[0], a[1]));
    case 6: return Value(std::sin(a[0]));
    case 7: return Value(std::cos(a[0]));
    case 8: return Value(fpu.Finite(std::tan(a[0])));
    case 9: return Value(fpu.Finite(std::exp(a[0])));
    case 10: return Value(fpu.Ln(a[0]));
    // The first argument is the base: 2 and 8 give ln 8 / ln 2 = 3. Base 1 makes the divisor 0, so
    // 1 and 1 is the invalid 0 / 0, and 1 and 5 is a division by zero with the sign of ln 5.
    case 11: {
      const double num = fpu.Ln(a[1]);
      const double den = fpu.Ln(a[0]);
      if (den == 0) return Value(num == 0 ? fpu.Invalid() : fpu.ZeroDivide(num));
      return Value(num / den);
    }
    // The range is tested on the double, since casting NaN or a value outside int32 is undefined.
    // -1.5 gives -1.
    case 88: {
      const double c = std::ceil(a[0]);
      if (!(c >= INT32_MIN && c <= INT32_MAX)) return Value(fpu.Invalid());
      return Value::Int32(static_cast<int32_t>(c));
    }
    case 89: return Value(std::fabs(a[0]) > 1 ? fpu.Invalid() : std::asin(a[0]));
    case 90: return Value(std::fabs(a[0]) > 1 ? fpu.Invalid() : std::acos(a[0]));
    case 91: return Value(std::atan(a[0]));
    default: return Value::Int32(0);
  }
}

}  // namespace

// Omitted arguments stay 0, so a rounding call with 2.5 alone uses digits 0 and gives 2. Text
// after the third argument is not evaluated. On a failed or non-numeric argument result is left
// untouched.
void EvalMathBuiltin(TUScript& s, int32_t id, const std::wstring& args, Value& result,
                     THensuFmt& scope) {
  double a[3] = {0, 0, 0};
  std::wstring_view rest = args;
  for (int i = 0; i < 3 && !Trimmed(rest).empty(); ++i) {
    wchar_t delim = 0;
    const std::wstring_view piece = Trimmed(CutTopLevel(rest, L",", delim));
    Value v;
    if (!EvalExpr(s, piece, scope, v)) return;
    if (!TryToDouble(v, a[i])) {
      ScriptError(s,
                  InterpJapanese() ? std::wstring(piece) + L": 数値以外である"
                                   : L"Is non-numeric: " + std::wstring(piece),
                  scope, false, true);
      return;
    }
  }
  result = Compute(TFpuCheck{s.CurrentFpuControlWord}, id, a);
}

void RegisterMathBuiltins(TBuiltinCatalogue& catalogue) {
  // Every row the interpreter owns is a math builtin.
  TBuiltinFiller fill(catalogue, TBuiltinOwner::Interp);
  // The owner in the catalogue selects the rows, so a new Interp row is bound here by itself but
  // also needs a case in Compute.
  for (int32_t id = 0; id < kBuiltinCount; ++id)
    if (BuiltinDescription(id).Owner == TBuiltinOwner::Interp) fill.Fill(BuiltinName(id), &EvalMathBuiltin);
}

}  // namespace trova

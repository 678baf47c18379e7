/*
 * Evaluates a condition by recursive descent, computing doubles directly without building a tree.
 * The levels run from CalcOr, the loosest binding, down to Kansuu, and each returns with token_ on
 * the first token it did not use. Errors travel in two ways: CalcError records one and lets
 * parsing go on, while a thrown CalcFault unwinds to the nearest catch in Kansuu, Term or Run,
 * which reports it under its own prefix. Once any error is recorded, Run returns kNumberFailure
 * whatever was computed.
 */
#include "trova/common/condition_eval.h"

#include <windows.h>

#include <cmath>
#include <string>

#include "trova/common/app_messages.h"
#include "trova/common/numbers.h"
#include "trova/common/strconv.h"
#include "trova/common/syserrlog.h"

namespace trova {

namespace {

// A fault of a computation, reported with the operation's prefix by the level that
// catches it.
struct CalcFault {
  const wchar_t* message;
};

const wchar_t* const kOverflow = L"Floating point overflow";
const wchar_t* const kInvalidOp = L"Invalid floating point operation";
const wchar_t* const kZeroDivide = L"Floating point division by zero";
const wchar_t* const kIntZeroDivide = L"Division by zero";
const wchar_t* const kRangeError = L"Range check error";
const wchar_t* const kBadFormula = L"計算式に矛盾あり";
const wchar_t* const kBadArgList = L"kukonidat関数内に矛盾あり";

// One slot is kept for the end mark, so a call can hold at most 16 arguments.
constexpr int kArgSlots = 17;

// Turns a NaN or infinite result into a fault at the operation that made it, so that it cannot
// slip into later comparisons.
double Checked(double r) {
  if (std::isnan(r)) throw CalcFault{kInvalidOp};
  if (std::isinf(r)) throw CalcFault{kOverflow};
  return r;
}

int64_t Truncated(double d) {
  const double t = std::trunc(d);
  // 2^63 is exact as a double but one above the largest int64_t, hence the strict upper bound. The
  // negated test also catches NaN, which fails both comparisons.
  if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) throw CalcFault{kInvalidOp};
  return int64_t(t);
}

// Rounded in the processor's current rounding mode (halves to even by default).
int64_t Rounded(double d) {
  // By default 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(d);
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) throw CalcFault{kInvalidOp};
  return int64_t(r);
}

// Only capitals count as letters, which relies on FEnzanKisan having upper-cased the text.
bool IsWordChar(wchar_t c) { return (c >= L'A' && c <= L'Z') || IsAsciiDigit(c) || c == L'$'; }

// Good for one expression and one Run, as pos_ and error_ are never reset.
class Calc {
 public:
  Calc(std::wstring expr, bool quiet) : expr_(std::move(expr)), quiet_(quiet) {}

  double Run() {
    double r = 0;
    try {
      NextToken();
      r = CalcOr();
      // A token left over means text after a complete expression, as in "1 2" or "1)".
      if (!token_.empty()) CalcError(kBadFormula);
    } catch (const CalcFault& f) {
      CalcError(std::wstring(L"UUM->FEnzanKisan：") + f.message);
    }
    return error_ ? kNumberFailure : r;
  }

 private:
  void NextToken() {
    const size_t n = expr_.size();
    while (pos_ < n && expr_[pos_] <= L' ') ++pos_;
    token_.clear();
    // An empty token marks the end of the text; the levels above test for it.
    if (pos_ >= n) return;
    const size_t start = pos_;
    while (pos_ + 1 < n && Continues(pos_)) ++pos_;
    ++pos_;
    token_.assign(expr_, start, pos_ - start);
  }

  // Whether the character at i and the next one belong to one token.
  bool Continues(size_t i) const {
    // Only neighbouring characters and the one before them are looked at. "1.5E+3" stays whole
    // because its "+" follows an E that follows a digit, while "2+3" splits into three tokens.
    const wchar_t c = expr_[i], next = expr_[i + 1];
    const wchar_t prev = i > 0 ? expr_[i - 1] : L'\0';
    if (IsWordChar(c) && IsWordChar(next)) return true;
    if (IsAsciiDigit(c) && next == L'.') return true;
    if (c == L'.' && IsAsciiDigit(next)) return true;
    if (c == L'E' && IsAsciiDigit(prev) && (next == L'+' || next == L'-')) return true;
    if ((c == L'+' || c == L'-') && prev == L'E' && IsAsciiDigit(next)) return true;
    if ((c == L'>' || c == L'<') && next == L'=') return true;
    if (c == L'<' && next == L'>') return true;
    return false;
  }

  double CalcOr() {
    double v = CalcAnd();
    while (token_ == L"OR" || token_ == L"|") {
      NextToken();
      const double r = CalcAnd();
      // Works on bits after dropping fractions: 6.9 OR 1 gives 7. The right side is always
      // evaluated, so an error there counts even when the left is not 0.
      v = double(Truncated(v) | Truncated(r));
    }
    return v;
  }

  double CalcAnd() {
    double v = CalcCompare();
    while (token_ == L"AND" || token_ == L"&") {
      NextToken();
      const double r = CalcCompare();
      // Bitwise, not logical: 2 AND 1 gives 0 although both sides are nonzero.
      v = double(Truncated(v) & Truncated(r));
    }
    return v;
  }

  double CalcCompare() {
    double v = CalcSum();
    for (;;) {
      // Copied because NextToken overwrites token_ before the operator is applied. Chains run from
      // left to right: "3>2>1" becomes 1>1 and gives 0.
      const std::wstring op = token_;
      if (op != L">" && op != L"<" && op != L"=" && op != L">=" && op != L"<=" && op != L"<>") return v;
      NextToken();
      const double r = CalcSum();
      bool holds;
      if (op == L">") holds = v > r;
      else if (op == L"<") holds = v < r;
      else if (op == L"=") holds = v == r;
      else if (op == L">=") holds = v >= r;
      else if (op == L"<=") holds = v <= r;
      else holds = v != r;
      v = holds ? 1 : 0;
    }
  }

  double CalcSum() {
    double v = Term();
    while (token_ == L"+" || token_ == L"-") {
      const bool plus = token_ == L"+";
      NextToken();
      const double r = Term();
      v = Checked(plus ? v + r : v - r);
    }
    return v;
  }

  double Term() {
    try {
      double v = CalcNot();
      for (;;) {
        if (token_ == L"*") {
          NextToken();
          v = Checked(v * CalcNot());
        } else if (token_ == L"/") {
          NextToken();
          const double r = CalcNot();
          // Division by zero yields 0 without an error, unlike MOD, which raises a fault.
          v = r == 0 ? 0 : Checked(v / r);
        } else if (token_ == L"MOD") {
          NextToken();
          const double r = CalcNot();
          // Both operands are rounded first, so 7.5 MOD 2 is 8 MOD 2 = 0. The sign follows the
          // left operand: -7 MOD 3 gives -1.
          const int64_t a = Rounded(v), b = Rounded(r);
          if (b == 0) throw CalcFault{kIntZeroDivide};
          // The smallest int64_t % -1 overflows in C++, and the remainder by -1 is 0 for every
          // value anyway.
          v = b == -1 ? 0.0 : double(a % b);
        } else {
          return v;
        }
      }
    } catch (const CalcFault& f) {
      // Parsing resumes at the token where the fault struck, so one mistake can be reported more
      // than once. The 0 never reaches the caller of Run, because the error is already recorded.
      CalcError(std::wstring(L"UUM->FEnzanKisan->term：") + f.message);
      return 0;
    }
  }

  double CalcNot() {
    if (token_ == L"!") {
      NextToken();
      // Binds tighter than arithmetic: "!0+5" is 1 + 5 = 6. It cannot be repeated, since Kansuu
      // would take a second "!" for a function name.
      return Kansuu() == 0 ? 1 : 0;
    }
    return Kansuu();
  }

  double Kansuu() {
    try {
      if (token_.empty()) {
        CalcError(kBadFormula);
        return 0;
      }
      const wchar_t c = token_[0];
      // The first character decides. Whatever cannot start a number or a parenthesis is taken as a
      // function name, so an unknown word fails on its missing "(" or in the lookup of
      // CallFunction.
      if (c == L'$' || c == L'(' || c == L'+' || c == L'-' || c == L'.' || IsAsciiDigit(c)) return CalcFactor();
      // Kukonidat moves token_ on, so the name must be copied first.
      const std::wstring name = token_;
      double a[kArgSlots];
      const int n = Kukonidat(a);
      if (n < 0) return 0;
      return CallFunction(name, a, n);
    } catch (const CalcFault& f) {
      CalcError(std::wstring(L"UUM->FEnzanKisan->kansuu：") + f.message);
      return 0;
    }
  }

  double CallFunction(const std::wstring& name, const double* a, int n) {
    struct Fn {
      const wchar_t* name;
      int args;
    };
    static const Fn kFunctions[] = {{L"IIF", 3},  {L"ABS", 1}, {L"ZCUT", 1}, {L"INT", 1}, {L"ROUND", 1},
                                    {L"SQRT", 1}, {L"POWER", 2}, {L"SIN", 1}, {L"COS", 1}, {L"TAN", 1},
                                    {L"EXP", 1},  {L"LN", 1},   {L"LOGN", 2}};
    const Fn* fn = nullptr;
    for (const auto& f : kFunctions)
      if (name == f.name) fn = &f;
    if (!fn) {
      CalcError(kBadFormula);
      return 0;
    }
    // Must come before any use of a, whose slots past the end mark are uninitialized.
    if (n != fn->args) {
      CalcError(name + L"引数エラー");
      return 0;
    }
    const double x = a[0];
    // Both branches were evaluated with the arguments, so IIF(1,5,LN(0)) fails although LN(0) is
    // not the chosen one.
    if (name == L"IIF") return x != 0 ? a[1] : a[2];
    if (name == L"ABS") return std::fabs(x);
    if (name == L"ZCUT") return x >= 0 ? x : 0;
    if (name == L"INT") return std::trunc(x);
    if (name == L"ROUND") return double(Rounded(x));
    if (name == L"SQRT") return Checked(std::sqrt(x));
    if (name == L"POWER") {
      // pow would return infinity here, which Checked would report as an overflow instead of a
      // division by zero.
      if (x == 0 && a[1] < 0) throw CalcFault{kZeroDivide};
      return Checked(std::pow(x, a[1]));
    }
    if (name == L"SIN") return Checked(std::sin(x));
    if (name == L"COS") return Checked(std::cos(x));
    if (name == L"TAN") return Checked(std::tan(x));
    if (name == L"EXP") return Checked(std::exp(x));
    if (name == L"LN") return Ln(x);
    // LOGN(b, x)
    const double lb = Ln(a[0]), lx = Ln(a[1]);
    // A base of 1 has logarithm 0: with x = 1 the quotient would be 0/0, otherwise a division by
    // zero.
    if (lb == 0) throw CalcFault{lx == 0 ? kInvalidOp : kZeroDivide};
    return Checked(lx / lb);
  }

  static double Ln(double x) {
    // The logarithm of 0 is minus infinity and would be reported as an overflow. A negative x
    // gives NaN, which Checked reports as an invalid operation.
    if (x == 0) throw CalcFault{kZeroDivide};
    return Checked(std::log(x));
  }

  // Reads "(" arguments ")" into a (end mark after the last); the count, or -1 after a
  // reported error.
  int Kukonidat(double* a) {
    // Enters with token_ on the function name and, on success, leaves it behind the closing
    // parenthesis.
    NextToken();
    if (token_ != L"(") {
      CalcError(kBadArgList);
      return -1;
    }
    int n = 0;
    for (;;) {
      NextToken();
      if (token_ == L")") break;
      if (token_.empty()) {
        CalcError(kBadArgList);
        return -1;
      }
      // A full expression, so calls and parentheses nest. It stops on the token after the
      // argument, which the next round steps over as the separator.
      const double v = CalcOr();
      if (n >= kArgSlots) throw CalcFault{kRangeError};
      a[n++] = v;
      if (token_ == L")") break;
      if (token_.empty()) {
        CalcError(kBadArgList);
        return -1;
      }
    }
    // The loop lets 17 values in, but then the end mark would have no slot.
    if (n >= kArgSlots) throw CalcFault{kRangeError};
    a[n] = kNumberFailure;
    NextToken();
    return n;
  }

  double CalcFactor() {
    if (token_ == L"(") {
      NextToken();
      const double v = CalcOr();
      // A missing ")" is recorded without unwinding, so the rest of the text is still parsed.
      if (token_ != L")") CalcError(kBadFormula);
      NextToken();
      return v;
    }
    return CalcSignedNumber();
  }

  double CalcSignedNumber() {
    bool negative = false;
    // Takes one sign, directly before a number: "3--2" is 3 minus -2 = 5. With the sign removed
    // first, a typed -2.1e9 does not look like the failure value tested below.
    if (token_ == L"+" || token_ == L"-") {
      negative = token_ == L"-";
      NextToken();
    }
    const double v = TextToNumber(token_);
    if (v == kNumberFailure) CalcError(kBadFormula);
    NextToken();
    return negative ? -v : v;
  }

  // Returns normally, so a caller that cannot go on has to leave by itself. The flag is set before
  // the quiet test because a quiet run must fail too, and the log is written before a box that may
  // wait for the user.
  void CalcError(const std::wstring& message) {
    error_ = true;
    if (quiet_) return;
    const std::wstring text = L"構文解析処理: " + message + L" :" + expr_;
    WriteSysErrLog(text);
    MsgBox(nullptr, text, MB_OK, L"");
  }

  std::wstring expr_;
  size_t pos_ = 0;
  std::wstring token_;
  bool quiet_;
  bool error_ = false;
};

}  // namespace

// The catch-all keeps the noexcept promise: an exception that Run does not handle, such as a
// failed allocation, becomes the failure value instead of ending the program.
double FEnzanKisan(std::wstring_view expression, bool quiet) noexcept {
  try {
    const auto t = TrimView(expression);
    if (t.empty()) return 0;
    Calc calc(AsciiUpperCase(t), quiet);
    return calc.Run();
  } catch (...) {
    return kNumberFailure;
  }
}

}  // namespace trova

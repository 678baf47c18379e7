/*
 * Evaluates one parsed expression, either through its operator tree or by a recursive descent over
 * its tokens. EvalParsed is the common path: it refuses what is nested too deeply, sets up the
 * TEvalState that the steps share, runs the tree or the walk, applies a trailing index and
 * finishes the result. In the walk, looser operators sit higher, and a level hands its value up in
 * out while st.pos moves forward. A failed operand or operator sets st.failed and leaves a
 * substitute value, and the error is reported at the end by FinishEvaluation. Two shortcuts for a
 * lone number or local scalar bypass all of this when the result needs no finishing.
 */
#include "trova/interp/eval/evaluator.h"

#include <cmath>

#include "trova/common/namemaps.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/expr_cache.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/nesting_limits.h"
#include "trova/interp/base/number_text.h"
#include "trova/interp/base/stack_room.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/eval_state.h"
#include "trova/interp/eval/expr_ops.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

void EvalParsed(TUScript& s, const TParsedExpr& pe, THensuFmt& scope, Value& result,
                bool shortCircuit, bool& failed, bool useTree);
// Declared ahead because the grammar is recursive: ParseParens starts again at this loosest level
// for the contents of a parenthesis.
void ParseOrXor(TEvalState& st, Value& out);

// Takes at most one sign, and only before a number, a string or a name; a second sign, a
// parenthesis or a call after the sign reaches the default case and fails. That case does not
// advance st.pos, so the unread token is still there for the caller.
void ParsePrimary(TEvalState& st, Value& out) {
  TExprTokenKind sign = kTokEnd;
  if (st.cur().kind == kTokPlus || st.cur().kind == kTokMinus) {
    sign = st.cur().kind;
    ++st.pos;
  }
  const TExprToken& tok = st.cur();
  switch (tok.kind) {
    case kTokNumber:
    case kTokString:
      ++st.pos;
      if (tok.bad) return st.Fail(out);
      out = tok.literal;
      break;
    case kTokName:
      ++st.pos;
      EvalName(st, tok, out);
      break;
    default:
      return st.Fail(out);
  }
  if (sign == kTokMinus) {
    // The sign belongs to the operand itself and is applied before any binary operator sees the
    // value: -2 + 5 negates 2 first and then adds, giving 3.
    Value negated;
    if (!OpNegate(out, negated)) return st.Fail(out);
    out = std::move(negated);
  }
}

// Reported once per evaluation: the report ends the run or moves the scope to EXCEPT.
[[gnu::noinline, gnu::cold]] void ReportNoStackRoom(TUScript& s, THensuFmt& scope) {
  ScriptError(s, NoStackRoomText(), scope, false, true);
}

void ParseParens(TEvalState& st, Value& out) {
  const TExprToken& tok = st.cur();
  if (tok.kind != kTokParen || tok.paren != L'(') return ParsePrimary(st, out);
  // Each open parenthesis adds a full round of parse frames, so the room is checked here and not
  // only on entry. Moving st.pos to the end keeps the enclosing levels from running further
  // operands.
  if (!StackHasRoom(st.scope.StackFloor)) {
    ReportNoStackRoom(st.s, st.scope);
    st.pos = st.pe.tokens.size();
    return st.Fail(out);
  }
  ++st.pos;
  // Short circuit acts only at depth 0. It jumps to the end of all tokens, which inside a
  // parenthesis would also drop the closing one and whatever follows it.
  ++st.depth;
  ParseOrXor(st, out);
  --st.depth;
  if (st.cur().kind == kTokParen && st.cur().paren == L')') {
    ++st.pos;
  } else {
    st.Fail(out);
  }
}

void ParseCall(TEvalState& st, Value& out) {
  const TExprToken& tok = st.cur();
  if (tok.kind != kTokCall) return ParseParens(st, out);
  ++st.pos;
  EvalCall(st, tok, out);
}

// Each binary level below descends to its first operand through a small frame; the
// operator steps, which hold the right operand and the result, are out of line. So a
// call reached through the operand chain (a recursive FUNCTION) costs little stack.

[[gnu::noinline]] void NotStep(TEvalState& st, Value& out) {
  ++st.pos;
  // The operand is read by ParseCall, so NOT binds tighter than arithmetic and comparison: NOT a =
  // b compares the result of NOT a with b. A second NOT directly after the first is not accepted
  // as an operand and fails.
  Value operand;
  ParseCall(st, operand);
  bool result = false;
  if (!OpNot(operand, result)) return st.FailBool(out);
  out = result ? st.s.TrueValue : st.s.FalseValue;
}

void ParseNot(TEvalState& st, Value& out) {
  if (st.cur().kind != kTokNot) return ParseCall(st, out);
  NotStep(st, out);
}

bool IsMulDivOp(TExprTokenKind k) { return k == kTokMul || k == kTokDiv || k == kTokMod; }
bool IsAddSubOp(TExprTokenKind k) { return k == kTokPlus || k == kTokMinus; }

// One arithmetic operator and its right operand, read by the next level down.
[[gnu::noinline]] void ArithmeticStep(TEvalState& st, Value& out, void (*operand)(TEvalState&, Value&)) {
  // The operator is read before st.pos moves on. Reading the right operand one level down makes
  // equal operators group from the left: 10 - 4 - 3 holds 10, then 6, then 3 in out.
  const TExprTokenKind op = st.cur().kind;
  ++st.pos;
  Value rhs;
  operand(st, rhs);
  Value result;
  // Only + goes through OpAdd, which also gets the scope. The result is built apart from out
  // because out is still the left operand during the call.
  const bool ok = op == kTokPlus ? OpAdd(st.s, st.scope, out, rhs, result)
                                 : OpArithmetic(st.s, op, out, rhs, result);
  if (ok) out = std::move(result);
  else st.Fail(out);
}

void ParseMulDiv(TEvalState& st, Value& out) {
  ParseNot(st, out);
  while (IsMulDivOp(st.cur().kind)) ArithmeticStep(st, out, &ParseNot);
}

void ParseAddSub(TEvalState& st, Value& out) {
  ParseMulDiv(st, out);
  while (IsAddSubOp(st.cur().kind)) ArithmeticStep(st, out, &ParseMulDiv);
}

// Relies on the comparison kinds being contiguous in TExprTokenKind, from kTokGt to kTokNe; a kind
// inserted between them would be treated as a comparison.
bool IsCompareOp(TExprTokenKind k) { return k >= kTokGt && k <= kTokNe; }

// A comparison chain compares the previous result (a Boolean) with the next operand.
[[gnu::noinline]] void CompareSteps(TEvalState& st, Value& out, bool leftIsEmptyName) {
  while (IsCompareOp(st.cur().kind)) {
    const TExprTokenKind op = st.cur().kind;
    ++st.pos;
    // Must be read before ParseAddSub moves past the operand. It looks at the operand's first
    // token only.
    const bool rightIsEmptyName = st.cur().kind == kTokName && st.cur().isEmptyName;
    Value rhs;
    ParseAddSub(st, rhs);
    bool result = false;
    if (OpCompare(st.s, op, out, leftIsEmptyName, rhs, rightIsEmptyName, result)) {
      out = result ? st.s.TrueValue : st.s.FalseValue;
    } else {
      st.FailBool(out);
    }
    // From the second comparison on, the left side is a Boolean result and no longer a name. In 3
    // > 2 > 1, the second step compares the Boolean from 3 > 2 with 1.
    leftIsEmptyName = false;
  }
}

void ParseCompare(TEvalState& st, Value& out) {
  const bool leftIsEmptyName = st.cur().kind == kTokName && st.cur().isEmptyName;
  ParseAddSub(st, out);
  if (IsCompareOp(st.cur().kind)) CompareSteps(st, out, leftIsEmptyName);
}

// Short circuit: the rest of the expression is skipped, calls in it do not run.
void SkipRest(TEvalState& st) { st.pos = st.pe.tokens.size(); }

// The AND steps after the first operand (short circuit may end the expression there).
[[gnu::noinline]] void AndSteps(TEvalState& st, Value& out) {
  while (st.cur().kind == kTokAnd) {
    ++st.pos;
    if (st.shortCircuit && st.depth == 0) {
      // Checked once, at the first AND outside parentheses. Jumping to the end after a zero left
      // side would also skip a later OR that could still make the condition true, as in 0 AND a OR
      // 1, so hasOrForm turns short circuit off for the rest of this evaluation, the OR steps
      // included.
      if (!st.orSearched) {
        st.orSearched = true;
        if (st.pe.hasOrForm) st.shortCircuit = false;
      }
      bool zero = false;
      // The test truncates, so a left side of 0.5 counts as zero. A value that is no number does
      // not short-circuit and goes on to CombineBitwise.
      if (st.shortCircuit && TruncatedIsZero(out, zero) && zero) {
        SkipRest(st);
        out = st.s.FalseValue;
        return;
      }
    }
    Value rhs;
    ParseCompare(st, rhs);
    CombineBitwise(st, kTokAnd, out, rhs);
  }
}

void ParseAnd(TEvalState& st, Value& out) {
  ParseCompare(st, out);
  if (st.cur().kind == kTokAnd) AndSteps(st, out);
}

[[gnu::noinline]] void OrXorSteps(TEvalState& st, Value& out) {
  while (st.cur().kind == kTokOr || st.cur().kind == kTokXor) {
    const TExprTokenKind op = st.cur().kind;
    ++st.pos;
    // A nonzero left side settles everything after it, because EvalParsed allows short circuit
    // only without XOR: in 1 OR a XOR b the XOR could still change the result.
    if (op == kTokOr && st.shortCircuit && st.depth == 0) {
      bool zero = true;
      if (TruncatedIsZero(out, zero) && !zero) {
        SkipRest(st);
        out = st.s.TrueValue;
        return;
      }
    }
    Value rhs;
    ParseAnd(st, rhs);
    CombineBitwise(st, op, out, rhs);
  }
}

void ParseOrXor(TEvalState& st, Value& out) {
  ParseAnd(st, out);
  if (st.cur().kind == kTokOr || st.cur().kind == kTokXor) OrXorSteps(st, out);
}

// A "[...]" left after the expression indexes an array result (a call that returns
// an array, indexed directly).
[[gnu::noinline]] void ApplyTrailingIndex(TEvalState& st, Value& result) {
  const TExprToken& tok = st.pe.tokens[st.pos];
  const bool last = st.pos + 1 == st.pe.tokens.size();
  const bool bracketed = tok.kind == kTokName && tok.text.size() >= 3 && tok.text.front() == L'[' &&
                         tok.text.back() == L']' && tok.base.empty();
  // All tokens count as consumed from here on, whatever the outcome. The caller must ensure that
  // at least one was left, since tok is read without a bounds check.
  st.pos = st.pe.tokens.size();
  // Only a single final token of the form [...] is accepted; other leftovers, such as the second
  // number in 1 2, make the whole expression fail.
  if (!last || !bracketed || tok.indexCount < 1) return st.Fail(result);
  TIndexValues idx;
  EvalIndexes(st, tok, idx);
  int32_t ints[kMaxIndexes];
  // IndexToInt may raise for a value that cannot be an index; it is caught here so that it becomes
  // an ordinary evaluation failure.
  try {
    for (int32_t i = 0; i < idx.count; ++i) ints[i] = IndexToInt(idx.v[i]);
  } catch (const ScriptRaise&) {
    return st.Fail(result);
  }
  if (idx.failed || idx.count == 0) return st.Fail(result);
  // In check mode the indexes have been evaluated, but the result is left as it is and is not
  // required to be an array.
  if (st.s.CheckMode) return;
  if (!result.isArray() || result.array().elemType != VType::Variant) return st.Fail(result);
  const ArrayData& a = result.array();
  const int32_t dims = static_cast<int32_t>(a.dims.size());
  if (dims < 1 || dims > 3 || dims != idx.count) return st.Fail(result);
  size_t flat = 0;
  for (int32_t d = 0; d < dims; ++d) {
    // Computed in 64 bits so that an extreme index minus the lower bound cannot overflow. The
    // range test on each dimension also keeps a bad index from landing on another row's element.
    const int64_t off = int64_t(ints[d]) - a.dims[d].lower;
    if (off < 0 || off >= a.dims[d].count) return st.Fail(result);
    // Row-major order, the last index varying fastest. With counts 3 and 4, lower bounds 0 and
    // indexes 1 and 2, flat becomes 1 and then 1 * 4 + 2 = 6.
    flat = flat * size_t(a.dims[d].count) + size_t(off);
  }
  if (flat >= a.items.size()) return st.Fail(result);
  // The element is copied out first because a refers to the array held by result, which the
  // assignment replaces.
  Value item = a.items[flat];
  result = std::move(item);
}

[[gnu::noinline, gnu::cold]] void ReportFailedExpression(TUScript& s, THensuFmt& scope, Value& result,
                                                         bool& failed) {
  // The outputs are set before the report, so the caller's variables already hold the failure
  // whatever way ScriptError leaves.
  failed = true;
  result = Value::Int32(0);
  ScriptError(s,
              s.CheckMode ? Msg(L"expression is wrong. or a type isn't correct.", L"式がおかしい or 型が合っていない")
                          : Msg(L"a type isn't correct. or overflow.", L"型が合っていない or オーバーフロー"),
              scope, false, true);
}

// A text result leaves with its special-character marks decoded, as a Unicode string.
[[gnu::noinline]] void NormaliseTextResult(const TUScript& s, Value& result) {
  // A result that is already a plain string without marks matches neither branch and is left
  // untouched, which saves a copy.
  if (MayHoldSpecialMark(result))
    result = Value::Str(DecodeSpecialChars(s, result.wide()));
  else if (result.type() == VType::OleStr)
    result = Value::Str(result.wide());
}

// Evaluation entry: an expression nested past the limit, or an evaluation this deep on
// a stack that has no room left, fails with its own error.
[[gnu::noinline, gnu::cold]] void RefuseNesting(TUScript& s, const TParsedExpr& pe, THensuFmt& scope,
                                               Value& result, bool& failed) {
  failed = true;
  result = Value::Int32(0);
  ScriptError(s, pe.nestedTooDeeply ? ExprNestedTooDeeplyText() : NoStackRoomText(), scope, false, true);
}

void EvalParsed(TUScript& s, const TParsedExpr& pe, THensuFmt& scope, Value& result,
                bool shortCircuit, bool& failed, bool useTree) {
  result = Value();
  failed = false;
  scope.EvalMark = 0;
  if (pe.nestedTooDeeply || !StackHasRoom(scope.StackFloor)) return RefuseNesting(s, pe, scope, result, failed);
  // An expression without tokens is no failure: the result stays an empty Value.
  if (pe.tokens.empty()) return;
  TEvalState st{s, scope, pe};
  // Taken before any operand runs, because Moved() compares against it to notice that a call
  // changed the program counter.
  st.pcAtEntry = scope.ProgramCounter;
  st.shortCircuit = shortCircuit && s.OptionFlags.ShortCircuit && !pe.hasXor;
  if (useTree && pe.compiled) {
    EvalTree(st, *pe.compiled, result);
    // The tree covers the whole expression, so nothing may be left for ApplyTrailingIndex.
    st.pos = pe.tokens.size();
  } else if (pe.tokens.size() > 1) {
    // The cases after this one handle a single token and skip the descent through the operator
    // levels. A lone operator or parenthesis ends in ParsePrimary, which fails it.
    ParseOrXor(st, result);
  } else if (pe.tokens[0].kind == kTokString) {
    st.pos = 1;
    if (pe.tokens[0].bad) st.Fail(result);
    else result = pe.tokens[0].literal;
  } else if (pe.tokens[0].kind == kTokCall) {
    ParseCall(st, result);
  } else {
    ParsePrimary(st, result);
  }
  if (st.pos < pe.tokens.size()) ApplyTrailingIndex(st, result);
  // Most results need nothing more: a whole number, a Boolean, a text without marks.
  if (!st.failed && !st.Moved()) {
    // Must agree with FinishEvaluation: whatever returns here is a value that function would leave
    // unchanged. A new finishing step for another type needs this test widened too.
    if (result.isDouble() ? !HasFraction(result.rawDouble()) : !result.isWideText()) return;
  }
  FinishEvaluation(st, result, failed);
}

void ReplaceAll(std::wstring& text, std::wstring_view from, std::wstring_view to) {
  size_t p = text.find(from);
  if (p == std::wstring::npos) return;
  std::wstring out;
  out.reserve(text.size());
  size_t start = 0;
  while (p != std::wstring::npos) {
    out.append(text, start, p - start).append(to);
    // The search resumes after the match, so inserted text is never searched again. from must not
    // be empty: an empty one would match at the same place forever.
    start = p + from.size();
    p = text.find(from, start);
  }
  out.append(text, start, std::wstring::npos);
  text.swap(out);
}

}  // namespace

void FinishEvaluation(TEvalState& st, Value& result, bool& failed) {
  TUScript& s = st.s;
  // Tested before st.failed: the error has already been taken by a TRY, so reporting a failure
  // here as well would raise a second one.
  if (st.Moved()) {
    failed = true;
    result = Value::Int32(0);
    return;
  }
  if (st.failed) return ReportFailedExpression(s, st.scope, result, failed);
  if (result.isDouble()) {
    const double d = result.rawDouble();
    // Removes binary noise from fractions: 0.1 + 0.2, held as 0.30000000000000004, becomes 0.3.
    if (!s.OptionFlags.RoundValue && HasFraction(d)) result = Value(RoundTo15Digits(d));
  } else if (result.isWideText() && !s.CheckMode) {
    NormaliseTextResult(s, result);
  }
}

bool TruncatedIsZero(const Value& v, bool& zero) {
  int64_t i = 0;
  // zero is left unwritten when this returns false, so callers must test the return value first.
  if (!TruncateToInt64(v, i)) return false;
  zero = i == 0;
  return true;
}

void CombineBitwise(TEvalState& st, TExprTokenKind op, Value& out, const Value& rhs) {
  Value result;
  if (OpBitwise(op, out, rhs, result)) out = std::move(result);
  else st.FailBool(out);
}

void EvalExpr(TUScript& s, std::wstring_view text, THensuFmt& scope, Value& result,
              bool shortCircuit, bool& failed) {
  const bool lineCached = scope.ProgramCounter > 0 && scope.Lines != nullptr;
  // The cache slot is the line's place in the whole program: LineBase 100 and ProgramCounter 7
  // give 107. Without a current line, -1 is passed.
  const int32_t line = lineCached ? scope.LineBase + scope.ProgramCounter : -1;
  // Declared here so that anything Get places in it lives until EvalParsed has finished with pe.
  std::unique_ptr<TParsedExpr> holder;
  const TParsedExpr* pe = s.EvalCache->Get(text, line, holder);
  EvalParsed(s, *pe, scope, result, shortCircuit, failed, true);
}

void EvalParsedExpr(TUScript& s, const TParsedExpr& parsed, THensuFmt& scope, Value& result,
                    bool shortCircuit, bool& failed) {
  EvalParsed(s, parsed, scope, result, shortCircuit, failed, true);
}

namespace {

// The value of an expression of one number or one local scalar, where it is held;
// nullptr for any other expression, or when the evaluation would be refused.
const Value* PlainOperandCell(TUScript& s, const TParsedExpr& parsed, THensuFmt& scope) {
  // Check mode and a pending abort are left to the usual evaluation, so the shortcuts need not
  // handle them.
  if (parsed.tokens.size() != 1 || parsed.nestedTooDeeply || s.CheckMode || s.AbortFlag) return nullptr;
  const TExprToken& tok = parsed.tokens[0];
  const Value* value = nullptr;
  if (tok.kind == kTokNumber && !tok.bad) value = &tok.literal;
  else if (tok.kind == kTokName && tok.indexCount == 0 && !tok.dotted) value = ScalarCell(scope, LocalVariableOf(s, scope, tok));
  // Points into the parsed expression or at the variable's own cell, so the callers copy the value
  // at once and do not keep the pointer. Lack of stack room gives nullptr, so that EvalParsed
  // makes the report.
  return value && StackHasRoom(scope.StackFloor) ? value : nullptr;
}

}  // namespace

bool EvalPlainOperand(TUScript& s, const TParsedExpr& parsed, THensuFmt& scope, Value& result) {
  const Value* value = PlainOperandCell(s, parsed, scope);
  // The reverse of EvalParsed's early return: a fraction or a text still needs FinishEvaluation
  // and is refused here.
  if (!value || (value->isDouble() ? HasFraction(value->rawDouble()) : value->isWideText())) return false;
  scope.EvalMark = 0;
  result = *value;
  return true;
}

bool EvalPlainWholeNumber(TUScript& s, const TParsedExpr& parsed, THensuFmt& scope, double& number) {
  const Value* value = PlainOperandCell(s, parsed, scope);
  if (!value || !value->isDouble() || HasFraction(value->rawDouble())) return false;
  // Reset as in EvalParsed, but only once success is certain, so a false return leaves the scope
  // and number unchanged.
  scope.EvalMark = 0;
  number = value->rawDouble();
  return true;
}

void EvalParsedTokens(TUScript& s, const TParsedExpr& parsed, THensuFmt& scope, Value& result,
                      bool shortCircuit, bool& failed) {
  EvalParsed(s, parsed, scope, result, shortCircuit, failed, false);
}

bool EvalExpr(TUScript& s, std::wstring_view text, THensuFmt& scope, Value& result) {
  bool failed = false;
  EvalExpr(s, text, scope, result, false, failed);
  return !failed;
}

std::wstring VariantToDisplayText(const Value& value) {
  if (value.isArray())
    throw ScriptRaise(L"Could not convert a value of type Array into a text");
  return ToText(value);
}

std::wstring DecodeSpecialChars(const TUScript& s, std::wstring_view text) {
  std::wstring out(text);
  // The searches for the common prefix spare a text without marks the separate passes. The
  // replacements contain no character used in a mark, so no pass can create a mark for a later
  // one.
  if (out.find(L"<#_") != std::wstring::npos) {
    ReplaceAll(out, L"<#_DBL>", L"\"");
    if (out.find(L"<#_") != std::wstring::npos) {
      ReplaceAll(out, L"<#_CR>", L"\r\n");
      ReplaceAll(out, L"<#_TAB>", L"\t");
    }
  }
  if (!s.OptionFlags.SpecialChar && out.find(L"<#") != std::wstring::npos) {
    ReplaceAll(out, L"<#DBL>", L"\"");
    ReplaceAll(out, L"<#CR>", L"\r\n");
    ReplaceAll(out, L"<#TAB>", L"\t");
  }
  return out;
}

std::wstring ReverseString(std::wstring_view text) {
  return std::wstring(text.rbegin(), text.rend());
}

// The size comes from PreparedLines, so the new program must already be there when this is called.
void ResetEvalCache(TUScript& s) { s.EvalCache->Reset(s.PreparedLines.size()); }

// A text found without "<#" needs no decoding; a long one keeps that fact
// (kTextHoldsNoMark), so that a loop reading one long text does not scan it at every read.
constexpr size_t kRememberMarkFrom = 64;

bool MayHoldSpecialMark(const Value& text) {
  // Only the absence of marks is remembered. Code that changes a text in place must not leave this
  // flag on a text that has gained a mark, or the mark would stay undecoded.
  if (text.textFlags() & kTextHoldsNoMark) return false;
  const std::wstring_view chars = text.wide();
  if (chars.find(L"<#") != std::wstring_view::npos) return true;
  // A text of 64 units or more is scanned once and then answered from the flag; one of 63 is
  // scanned at each call.
  if (chars.size() >= kRememberMarkFrom) text.setTextFlags(text.textFlags() | kTextHoldsNoMark);
  return false;
}

}  // namespace trova

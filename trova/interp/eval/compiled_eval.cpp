// Evaluation of an expression's operator tree. Each node does what the token walk does
// at the same point, in the same order: the operand functions, the operators of
// expr_ops.h and the failure values are shared; two numbers take a short way that gives
// the operators' own results.
#include <cmath>

#include "trova/interp/base/compiled_expr.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/base/stack_room.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/thread_state.h"
#include "trova/interp/eval/eval_state.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/expr_ops.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/kansu_call.h"
#include "trova/interp/eval/variables.h"

namespace trova {
namespace {

void EvalNode(TEvalState& st, const TCompiledExpr& tree, int32_t at, Value& out);

// A finite result of two numbers; false (the operation fails) on overflow.
bool NumberResult(double d, Value& out) {
  if (!std::isfinite(d)) return false;
  out = Value(d);
  return true;
}

// A local scalar known by its slot and holding a Double.
inline bool LocalNumber(const THensuFmt& scope, const TExprToken& tok, double& d) {
  const Value* v = ScalarCell(scope, SlotVariableOf(scope, tok));
  if (!v || !v->isDouble()) return false;
  d = v->rawDouble();
  return true;
}

bool NumberOf(TUScript& s, THensuFmt& scope, const TCompiledExpr& tree, int32_t at, double& out);

// A call of a FUNCTION that only computes numbers, with arguments that are whole numbers
// in doubles, run without a call frame (exec/lean_calls.h): it has no effect but its
// number. False, no call made, when it cannot run so.
[[gnu::noinline]] bool CallNumberOf(TUScript& s, THensuFmt& scope, const TExprToken& call, double& out) {
  if (!call.callArgs || !s.Hooks.NumberCall || scope.ScopeExited || !scope.ModuleName.empty() ||
      CurrentThreadIdFast() != s.GuiThreadId)
    return false;
  const int32_t header = PlainCallFunction(s, call, scope);
  if (header < 0 || size_t(header) >= s.PreparedInfo.size() || !s.PreparedInfo[size_t(header)].Header ||
      !s.PreparedInfo[size_t(header)].Header->Lean)
    return false;
  const std::vector<TCallArgument>& arguments = *call.callArgs;
  double values[kMaxLeanArguments];
  if (arguments.size() > size_t(kMaxLeanArguments)) return false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const TParsedExpr& argument = *arguments[i].expr;
    if (!argument.compiled || argument.nestedTooDeeply) return false;
    const TCompiledExpr& tree = *argument.compiled;
    const TExprNode& root = tree.nodes[size_t(tree.root)];
    // Rounded to 15 digits the usual way.
    if (!(root.numeric && NumberOf(s, scope, tree, tree.root, values[i])) || HasFraction(values[i])) return false;
  }
  Value result;
  if (!s.Hooks.NumberCall(s, s.ThreadRecords[0], header, kProcFunction, scope, values, arguments.size(), result))
    return false;
  out = result.rawDouble();
  return true;
}

// A numeric subtree in doubles, with the results the operators give two Doubles. False
// when a name holds no Double, an operation would fail (overflow, MOD of a fraction or
// by zero) or a call cannot run without its frame: nothing was changed, and the subtree
// then takes the general way, which gives the failure.
bool NumberOf(TUScript& s, THensuFmt& scope, const TCompiledExpr& tree, int32_t at, double& out) {
  const TExprNode& n = tree.nodes[size_t(at)];
  if (n.kind == TNodeKind::Literal) {
    out = tree.constants[size_t(n.constant)].rawDouble();
    return true;
  }
  if (n.kind == TNodeKind::Name) return LocalNumber(scope, *n.token, out);
  if (n.kind == TNodeKind::Call) return CallNumberOf(s, scope, *n.token, out);
  double a = 0;
  double b = 0;
  return NumberOf(s, scope, tree, n.left, a) && NumberOf(s, scope, tree, n.right, b) &&
         ArithInDoubles(n.op, a, b, out);
}

// A Compare node over numeric operands, when both hold Doubles.
bool ComparisonOf(TUScript& s, THensuFmt& scope, const TCompiledExpr& tree, const TExprNode& n, bool& holds) {
  double a = 0;
  double b = 0;
  if (!NumberOf(s, scope, tree, n.left, a) || !NumberOf(s, scope, tree, n.right, b)) return false;
  return OrderHolds(n.op, DoubleOrder(a, b), holds);
}

// An operand read where it is held, as the tree's walk would read it: a literal, a local
// scalar known by its slot, or a one-index element of a local array that QuickElement
// finds. nullptr when the walk must read it.
const Value* OperandInPlace(TUScript& s, THensuFmt& scope, const TCompiledExpr& tree, int32_t at) {
  const TExprNode& n = tree.nodes[size_t(at)];
  if (n.kind == TNodeKind::Literal) return &tree.constants[size_t(n.constant)];
  if (n.kind != TNodeKind::Name || n.token->dotted) return nullptr;
  const TExprToken& tok = *n.token;
  if (tok.indexCount != 0) return QuickElement(s, scope, tok);
  return ScalarCell(scope, SlotVariableOf(scope, tok));
}

// A Compare node of two operands read in place, when the operator needs neither a
// conversion nor the locale for them (numbers, plain ASCII texts): no copies are made.
bool CompareInPlace(TUScript& s, THensuFmt& scope, const TCompiledExpr& tree, const TExprNode& n, bool& holds) {
  const Value* a = OperandInPlace(s, scope, tree, n.left);
  if (!a) return false;
  const Value* b = OperandInPlace(s, scope, tree, n.right);
  return b && QuickCompare(s, n.op, *a, *b, holds);
}

// Arith, Add or Compare over numeric operands, when all of them hold Doubles.
bool EvalInDoubles(TEvalState& st, const TCompiledExpr& tree, const TExprNode& n, Value& out) {
  if (st.s.CheckMode || st.s.AbortFlag || st.Moved()) return false;
  if (n.kind != TNodeKind::Compare) {
    double d = 0;
    if (!NumberOf(st.s, st.scope, tree, int32_t(&n - tree.nodes.data()), d)) return false;
    out = Value(d);
    return true;
  }
  bool holds = false;
  if (!ComparisonOf(st.s, st.scope, tree, n, holds)) return false;
  out = holds ? st.s.TrueValue : st.s.FalseValue;
  return true;
}

// The root of a prepared expression's tree when it computes in doubles, else nullptr.
// What an evaluation does first is done here too: the byte-string mark is cleared; an
// evaluation without stack room is left to the usual way, which refuses it.
const TExprNode* DoublesRoot(TUScript& s, const TParsedExpr& pe, THensuFmt& scope) {
  if (!pe.compiled || s.CheckMode || s.AbortFlag || !StackHasRoom(scope.StackFloor)) return nullptr;
  const TCompiledExpr& tree = *pe.compiled;
  const TExprNode& root = tree.nodes[size_t(tree.root)];
  return root.inDoubles ? &root : nullptr;
}

void EvalArith(TEvalState& st, const TExprNode& n, const Value& rhs, Value& out) {
  int64_t ia = 0;
  int64_t ib = 0;
  if (n.op == kTokMod && out.isDouble() && rhs.isDouble() && !st.s.CheckMode &&
      WholeInt64(out.rawDouble(), ia) && WholeInt64(rhs.rawDouble(), ib)) {
    if (ib == 0) st.Fail(out);
    else out = Value(static_cast<double>(ib == -1 ? 0 : ia % ib));
    return;
  }
  if (out.isDouble() && rhs.isDouble() && n.op != kTokMod) {
    const double a = out.rawDouble();
    const double b = rhs.rawDouble();
    bool ok = true;
    switch (n.op) {
      case kTokMinus: ok = NumberResult(a - b, out); break;
      case kTokMul: ok = NumberResult(a * b, out); break;
      default: ok = b == 0 ? (out = Value(0.0), true) : NumberResult(a / b, out); break;
    }
    if (!ok) st.Fail(out);
    return;
  }
  Value result;
  if (OpArithmetic(st.s, n.op, out, rhs, result)) out = std::move(result);
  else st.Fail(out);
}

void EvalAdd(TEvalState& st, const Value& rhs, Value& out) {
  if (out.isDouble() && rhs.isDouble()) {
    if (!NumberResult(out.rawDouble() + rhs.rawDouble(), out)) st.Fail(out);
    return;
  }
  Value result;
  if (OpAdd(st.s, st.scope, out, rhs, result)) out = std::move(result);
  else st.Fail(out);
}

void EvalCompare(TEvalState& st, const TExprNode& n, const Value& rhs, Value& out) {
  bool result = false;
  if (OpCompare(st.s, n.op, out, n.leftEmptyName, rhs, n.rightEmptyName, result))
    out = result ? st.s.TrueValue : st.s.FalseValue;
  else
    st.FailBool(out);
}

// AND and OR outside parentheses may end the evaluation early (short circuit).
void EvalBitwise(TEvalState& st, const TCompiledExpr& tree, const TExprNode& n, Value& out) {
  EvalNode(st, tree, n.left, out);
  if (n.topLevel && st.shortCircuit) {
    if (n.op == kTokAnd) {
      if (!st.orSearched) {
        st.orSearched = true;
        if (st.pe.hasOrForm) st.shortCircuit = false;
      }
      bool zero = false;
      if (st.shortCircuit && TruncatedIsZero(out, zero) && zero) {
        out = st.s.FalseValue;
        return;
      }
    } else if (n.op == kTokOr) {
      bool zero = true;
      if (TruncatedIsZero(out, zero) && !zero) {
        out = st.s.TrueValue;
        return;
      }
    }
  }
  Value rhs;
  EvalNode(st, tree, n.right, rhs);
  CombineBitwise(st, n.op, out, rhs);
}

void EvalNode(TEvalState& st, const TCompiledExpr& tree, int32_t at, Value& out) {
  const TExprNode& n = tree.nodes[size_t(at)];
  switch (n.kind) {
    case TNodeKind::Literal:
      out = tree.constants[size_t(n.constant)];
      return;
    case TNodeKind::Name: {
      // A local scalar known by its slot, read as EvalName reads it.
      const TExprToken& tok = *n.token;
      const THensuFmt& scope = st.scope;
      const int32_t vi = SlotVariableOf(scope, tok);
      if (vi >= 0 && tok.indexCount == 0 && !tok.dotted && !st.s.CheckMode && !st.Moved() && !st.s.AbortFlag &&
          scope.VarBounds[size_t(vi)].empty() && !scope.VarValues[size_t(vi)].empty()) {
        out = scope.VarValues[size_t(vi)][0];
        return;
      }
      EvalName(st, tok, out);
      return;
    }
    case TNodeKind::Call:
      EvalCall(st, *n.token, out);
      return;
    case TNodeKind::Negate: {
      EvalNode(st, tree, n.left, out);
      Value negated;
      if (OpNegate(out, negated)) out = std::move(negated);
      else st.Fail(out);
      return;
    }
    case TNodeKind::Not: {
      Value operand;
      EvalNode(st, tree, n.left, operand);
      bool result = false;
      if (OpNot(operand, result)) out = result ? st.s.TrueValue : st.s.FalseValue;
      else st.FailBool(out);
      return;
    }
    case TNodeKind::Bitwise:
      EvalBitwise(st, tree, n, out);
      return;
    default:
      break;
  }
  if (n.inDoubles && EvalInDoubles(st, tree, n, out)) return;
  EvalNode(st, tree, n.left, out);
  Value rhs;
  EvalNode(st, tree, n.right, rhs);
  switch (n.kind) {
    case TNodeKind::Arith: EvalArith(st, n, rhs, out); return;
    case TNodeKind::Add: EvalAdd(st, rhs, out); return;
    default: EvalCompare(st, n, rhs, out); return;
  }
}

}  // namespace

void EvalTree(TEvalState& st, const TCompiledExpr& tree, Value& out) { EvalNode(st, tree, tree.root, out); }

bool EvalWholeNumber(TUScript& s, const TParsedExpr& parsed, THensuFmt& scope, double& result) {
  const TExprNode* root = DoublesRoot(s, parsed, scope);
  if (!root || root->kind == TNodeKind::Compare) return false;
  double d = 0;
  if (!NumberOf(s, scope, *parsed.compiled, parsed.compiled->root, d)) return false;
  // A fraction is rounded to 15 digits at the end of an evaluation: the usual way does it.
  if (d != std::trunc(d)) return false;
  scope.EvalMark = 0;
  result = d;
  return true;
}

bool EvalComparison(TUScript& s, const TParsedExpr& parsed, THensuFmt& scope, bool& holds) {
  if (!parsed.compiled || s.CheckMode || s.AbortFlag || !StackHasRoom(scope.StackFloor)) return false;
  const TCompiledExpr& tree = *parsed.compiled;
  const TExprNode& root = tree.nodes[size_t(tree.root)];
  if (root.kind != TNodeKind::Compare) return false;
  if (!(root.inDoubles && ComparisonOf(s, scope, tree, root, holds)) && !CompareInPlace(s, scope, tree, root, holds))
    return false;
  scope.EvalMark = 0;
  return true;
}

void EvalTreeNode(TEvalState& st, const TCompiledExpr& tree, int32_t node, Value& out) {
  EvalNode(st, tree, node, out);
}

}  // namespace trova

// S = S + x for a local text S: the characters of x are appended to S's own storage
// when S alone holds it, instead of building the whole text again. The statement gives
// what evaluating the expression and assigning it gives, in every other case by doing
// exactly that.
#include "trova/interp/base/compiled_expr.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/base/stack_room.h"
#include "trova/interp/eval/eval_state.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/expr_ops.h"
#include "trova/interp/eval/variables.h"

namespace trova {
namespace {

bool IsLocalScalar(const THensuFmt& scope, int32_t vi) {
  return vi >= 0 && scope.VarBounds[size_t(vi)].empty() && scope.VarValues[size_t(vi)].size() == 1;
}

// The joined text needs no decoding either (the evaluator decodes a text holding "<#").
bool JoinHoldsNoMark(const Value& text, std::wstring_view tail) {
  if (MayHoldSpecialMark(text)) return false;
  if (tail.find(L"<#") != std::wstring_view::npos) return false;
  const std::wstring_view head = text.wide();
  return head.empty() || tail.empty() || head.back() != L'<' || tail.front() != L'#';
}

}  // namespace

bool AssignByAppending(TUScript& s, THensuFmt& scope, const TStatementForm& form) {
  // Without stack room the plain evaluation reports it.
  if (!form.AppendsToTarget || s.AbortFlag || s.CheckMode || !StackHasRoom(scope.StackFloor)) return false;
  const TExprToken& target = form.Target->tokens[0];
  int32_t vi = LocalVariableOf(s, scope, target);
  if (!IsLocalScalar(scope, vi) || !scope.VarValues[size_t(vi)][0].isUStr()) return false;

  // The expression's evaluation: the target's value, then the rest of the sum.
  const TCompiledExpr& tree = *form.RightExpr->compiled;
  const TExprNode& root = tree.nodes[size_t(tree.root)];
  scope.EvalMark = 0;
  // A literal rest changes nothing when read: the target's characters need not be held
  // apart from it while it is read, nor the literal copied.
  const TExprNode& rest = tree.nodes[size_t(root.right)];
  if (rest.kind == TNodeKind::Literal) {
    const Value& literal = tree.constants[size_t(rest.constant)];
    Value& cell = scope.VarValues[size_t(vi)][0];
    if (literal.isWideText() && cell.holdsTextAlone() && JoinHoldsNoMark(cell, literal.wide())) {
      cell.textHeldAlone().append(literal.wide());
      cell.setTextFlags(kTextHoldsNoMark);
      return true;
    }
  }
  TEvalState st{s, scope, *form.RightExpr};
  st.pcAtEntry = scope.ProgramCounter;
  Value sum = scope.VarValues[size_t(vi)][0];
  Value rhs;
  EvalTreeNode(st, tree, root.right, rhs);

  if (!st.failed && !st.Moved() && rhs.isWideText() && !s.AbortFlag) {
    // The rest may have declared variables: the target is looked up again.
    vi = LocalVariableOf(s, scope, target);
    if (IsLocalScalar(scope, vi)) {
      Value& cell = scope.VarValues[size_t(vi)][0];
      if (cell.isUStr() && &cell.wideString() == &sum.wideString()) {
        sum = Value();
        if (cell.holdsTextAlone() && JoinHoldsNoMark(cell, rhs.wide())) {
          cell.textHeldAlone().append(rhs.wide());
          // The joined text holds no mark; any other fact kept about the old characters
          // may no longer hold.
          cell.setTextFlags(kTextHoldsNoMark);
          return true;
        }
        sum = cell;
      }
    }
  }

  Value joined;
  if (OpAdd(s, scope, sum, rhs, joined)) sum = std::move(joined);
  else st.Fail(sum);
  bool failed = false;
  FinishEvaluation(st, sum, failed);
  if (failed) return true;
  if (!s.AbortFlag) {
    vi = LocalVariableOf(s, scope, target);
    if (vi >= 0 && scope.VarBounds[size_t(vi)].empty() && !scope.VarValues[size_t(vi)].empty()) {
      scope.VarValues[size_t(vi)][0] = std::move(sum);
      return true;
    }
  }
  static const TIndexValues kNoIndexes;
  PutValueSplit(s, form.Left, target.base, kNoIndexes, sum, false, false, scope);
  return true;
}

}  // namespace trova

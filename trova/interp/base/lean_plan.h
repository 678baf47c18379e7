// A FUNCTION that only computes numbers, planned once for a quick run: its parameters
// and RESULT held as doubles on the native stack, its IFB blocks turned into jumps, no
// scope and no call frame. The plan covers functions whose lines are assignments to a
// parameter or RESULT and IFB/ELSEIF/ELSE/ENDIF blocks, over number literals, those
// names, + - * / MOD, a sign, comparisons as conditions, and calls of functions. Each
// name's cell is written into its node of the expression's tree (TExprNode::cell), and
// each call's number among the function's calls likewise.
// Whether a call may run that way is decided when it is made (exec/lean_calls.h).
#pragma once

#include <cstdint>
#include <vector>

namespace trova {

struct TCompiledExpr;

enum class TLeanOp : uint8_t {
  Check,   // a line that does nothing (the checks before a statement only)
  Assign,  // cell = expression
  Branch,  // on to the next step when the comparison holds, else to Next
  Jump,    // to Next
};

struct TLeanStep {
  TLeanOp Op = TLeanOp::Check;
  int8_t Cell = -1;                      // Assign: the parameter or RESULT written
  int32_t Next = 0;                      // Branch, Jump: the step index jumped to
  const TCompiledExpr* Tree = nullptr;   // Assign: the value; Branch: the comparison
};

// Cells: the parameters in order, RESULT after them.
constexpr int32_t kMaxLeanCells = 8;
// Calls in one function's expressions.
constexpr int32_t kMaxLeanCalls = 127;

struct TLeanPlan {
  std::vector<TLeanStep> Steps;
  // Per call in the function's expressions (TExprNode::cell of its node): the plan of
  // the function it called, once found. Written and read by the GUI thread alone, which
  // alone runs plans.
  mutable std::vector<const TLeanPlan*> Callees;
  int32_t ParamCount = 0;
  int32_t ResultCell = 0;
  int32_t Header = -1;             // the line of the FUNCTION header
};

}  // namespace trova

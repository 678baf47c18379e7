// Plans for quick runs over numbers held as doubles in cells, made once at preparation:
// - a FUNCTION that only computes numbers: its parameters, RESULT and locals in cells of
//   its own, no scope and no call frame (run by exec/lean_calls.h);
// - a loop (FOR-TO, WHILE, REPEAT) whose body only computes numbers: the scope's scalars
//   it names in cells while it runs, its one-index arrays read and written in place (run
//   by exec/quick_loops.h).
// A plan covers assignments to those names (and elements), IFB/ELSEIF/ELSE/ENDIF blocks,
// FOR-TO, WHILE and REPEAT loops with BREAK and CONTINUE (of one loop), over number
// literals, those names, + - * / MOD, a sign, comparisons as conditions, and calls of
// functions. Its expressions are trees of their own (TLeanNode), made from the prepared
// trees. Whether a plan may run is decided when it would (the runners).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "trova/interp/base/expr_parse.h"

namespace trova {

enum class TLeanKind : uint8_t {
  Number,       // Number
  Cell,         // the cell's value, written before on every way to here
  CheckedCell,  // the cell's value when it was written (or held at the start), else the run gives up
  Negate,       // -Left
  Call,         // the function Token names, with Count arguments from Arguments[First]
  Element,      // a loop's array Cell at the index Left
  Operation,    // Left Operator Right; a comparison gives 1 when it holds, else 0
};

enum class TLeanOperator : uint8_t {
  Add,
  Subtract,
  Multiply,
  Divide,
  Modulo,
  Equal,
  NotEqual,
  Less,
  Greater,
  LessOrEqual,
  GreaterOrEqual,
};
constexpr int32_t kLeanOperators = 11;

// How an operation reads an operand: a node evaluated, or a cell written on every way to
// here or a number held in the operation's own node (read without a call).
enum class TLeanOperand : uint8_t { Node, Cell, Number };
constexpr int32_t kLeanOperands = 3;

// The evaluators of the runner (exec/lean_eval.cpp), one per kind and, for an
// operation, per operator and the ways its operands are read.
constexpr int32_t kLeanFirstOperation = 6;
constexpr int32_t kLeanEvaluators = kLeanFirstOperation + kLeanOperators * kLeanOperands * kLeanOperands;
constexpr uint8_t LeanEvaluatorOf(TLeanKind kind, TLeanOperator op = TLeanOperator::Add,
                                  TLeanOperand left = TLeanOperand::Node, TLeanOperand right = TLeanOperand::Node) {
  if (kind != TLeanKind::Operation) return static_cast<uint8_t>(kind);
  return static_cast<uint8_t>(kLeanFirstOperation + (int32_t(op) * kLeanOperands + int32_t(left)) * kLeanOperands +
                              int32_t(right));
}

struct TLeanNode {
  TLeanKind Kind = TLeanKind::Number;
  TLeanOperator Operator = TLeanOperator::Add;
  TLeanOperand LeftIs = TLeanOperand::Node;
  TLeanOperand RightIs = TLeanOperand::Node;
  uint8_t Evaluator = 0;  // LeanEvaluatorOf the above
  uint8_t Cell = 0;       // Cell, CheckedCell, Element (the array); an operation's left cell
  uint8_t RightCell = 0;  // an operation's right cell
  uint16_t Callee = 0;    // Call: its place in TLeanPlan::Callees
  uint16_t First = 0;
  uint16_t Count = 0;
  double Number = 0;       // Number; an operation's left number
  double RightNumber = 0;  // an operation's right number
  const TLeanNode* Left = nullptr;
  const TLeanNode* Right = nullptr;
  const TExprToken* Token = nullptr;  // Call: the call token, whose target is looked up
};

enum class TLeanOp : uint8_t {
  Check,          // a line that does nothing (the checks before a statement only)
  Assign,         // Cell = Value
  AssignElement,  // the loop's array Cell at the index Right = Value
  Branch,         // Value, a comparison: to Next when it holds as JumpWhenHolds says, else on
  Jump,           // to Next (a loop's way back with the checks before a statement first)
  ForStart,       // Cell = Value (the first value), then the last (Right) and the step
                  // (Step) into the loop's cells
  ForTest,        // past the last: to Next; else Cell's value is the pass's current
  ForStep,        // Cell = the pass's current + step; past the last: to Exit, else that is
                  // the next pass's current (the variable read at its start): to Next
  End,            // the function's end (its RESULT), or the loop's
};

struct TLeanStep {
  TLeanOp Op = TLeanOp::Check;
  uint8_t Cell = 0;
  bool JumpWhenHolds = false;  // Branch
  bool Checks = false;         // Branch, Jump: the checks before a statement come first
  uint8_t Loop = 0;            // For*: the first of the loop's cells: last, step, current
  int16_t Block = -1;          // the innermost block open here (TLeanPlan::Blocks), -1: none
  int32_t Line = 0;            // the line (an offset from the plan's first) the step stands for
  int32_t Next = 0;            // Branch, Jump, ForTest, ForStep: the step jumped to
  int32_t Exit = 0;            // ForStep: the step after the loop
  const TLeanNode* Value = nullptr;
  const TLeanNode* Right = nullptr;
  const TLeanNode* Step = nullptr;
};

// A block the steps inside it are in, as the executor's loops and IFB would hold it
// while it runs: a loop run handed to the executor halfway goes on from there.
enum class TLeanBlockKind : uint8_t { ForTo, While, Repeat, IfTrue, IfFalse };

struct TLeanBlock {
  TLeanBlockKind Kind = TLeanBlockKind::While;
  uint8_t Loop = 0;    // ForTo: its cells (TLeanStep::Loop)
  uint8_t Cell = 0;    // ForTo: its variable's cell
  int16_t Parent = -1;
  int32_t Line = 0;    // the block's line (an offset from the plan's first)
};

// Parameters a planned function takes (and arguments a call of it passes).
constexpr int32_t kMaxLeanArguments = 8;
// Named cells (parameters, RESULT, locals; a loop's scalars): one bit each in a frame's
// written mask.
constexpr int32_t kMaxLeanNamedCells = 32;
// All cells of one call, the loops' three each included.
constexpr int32_t kMaxLeanCells = 128;
// Calls in one plan's expressions.
constexpr int32_t kMaxLeanCalls = 1024;
// Arrays a loop's plan names.
constexpr int32_t kMaxLeanArrays = 16;
// Steps of one plan: every loop of a nest has a plan of its own, so a deep nest of long
// loops would take memory with the square of its size.
constexpr int32_t kMaxLeanSteps = 1024;

struct TLeanPlan {
  std::vector<TLeanStep> Steps;
  std::deque<TLeanNode> Nodes;  // the expressions' nodes (a deque: their addresses stay)
  std::vector<const TLeanNode*> Arguments;
  std::vector<TLeanBlock> Blocks;
  // Per call in the plan's expressions (TLeanNode::Callee): the plan of the function it
  // called, once found. Written and read by the GUI thread alone, which alone runs plans.
  mutable std::vector<const TLeanPlan*> Callees;
  // A function: the names of its locals' cells, which follow RESULT's (a call runs
  // quickly only when no public has one of them: a write would go to the public).
  // A loop: the names of all its named cells, in order.
  std::vector<std::wstring> Names;
  std::vector<std::wstring> Arrays;  // a loop: the arrays it names, in order
  int32_t ParamCount = 0;
  int32_t ResultCell = 0;
  int32_t NamedCells = 0;
  int32_t CellCount = 0;
  bool ResultSure = false;  // a function: RESULT is written on every way to the end
  bool IsLoop = false;
  int32_t Header = -1;      // the line of the FUNCTION header, or of the loop
};

}  // namespace trova

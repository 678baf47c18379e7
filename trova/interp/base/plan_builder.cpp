#include "trova/interp/base/plan_builder.h"

#include <algorithm>

#include "trova/interp/base/compiled_expr.h"
#include "trova/interp/base/text_scan.h"

namespace trova {
namespace {

bool OperatorOf(TNodeKind kind, TExprTokenKind op, TLeanOperator& out) {
  if (kind == TNodeKind::Add) {
    out = TLeanOperator::Add;
    return true;
  }
  switch (op) {
    case kTokMinus: out = TLeanOperator::Subtract; return kind == TNodeKind::Arith;
    case kTokMul: out = TLeanOperator::Multiply; return kind == TNodeKind::Arith;
    case kTokDiv: out = TLeanOperator::Divide; return kind == TNodeKind::Arith;
    case kTokMod: out = TLeanOperator::Modulo; return kind == TNodeKind::Arith;
    case kTokEq: out = TLeanOperator::Equal; return kind == TNodeKind::Compare;
    case kTokNe: out = TLeanOperator::NotEqual; return kind == TNodeKind::Compare;
    case kTokLt: out = TLeanOperator::Less; return kind == TNodeKind::Compare;
    case kTokGt: out = TLeanOperator::Greater; return kind == TNodeKind::Compare;
    case kTokLe: out = TLeanOperator::LessOrEqual; return kind == TNodeKind::Compare;
    case kTokGe: out = TLeanOperator::GreaterOrEqual; return kind == TNodeKind::Compare;
    default: return false;
  }
}

// How an operation reads an operand node: a sure cell or a number is read in place.
TLeanOperand OperandOf(const TLeanNode& node, uint8_t& cell, double& number) {
  if (node.Kind == TLeanKind::Cell) {
    cell = node.Cell;
    return TLeanOperand::Cell;
  }
  if (node.Kind == TLeanKind::Number) {
    number = node.Number;
    return TLeanOperand::Number;
  }
  return TLeanOperand::Node;
}

const TCompiledExpr* TreeOf(const TParsedExpr* pe) {
  return pe && !pe->nestedTooDeeply && pe->compiled ? pe->compiled.get() : nullptr;
}

// The closing line at offset o + partner, inside the lines before `to`.
bool CloseInside(int32_t o, int32_t partner, int32_t to, int32_t& close) {
  close = o + partner;
  return close > o && close < to;
}

}  // namespace

TLeanNode* TPlanBuilder::NewNode(TLeanKind kind) {
  TLeanNode& node = plan_->Nodes.emplace_back();
  node.Kind = kind;
  node.Evaluator = LeanEvaluatorOf(kind);
  return &node;
}

const TLeanNode* TPlanBuilder::CallNode(const TExprToken& tok, TWritten written) {
  if (tok.kind != kTokCall || tok.bad || !tok.callArgs || tok.base.find(L'.') != std::wstring::npos ||
      tok.callArgs->size() > size_t(kMaxLeanArguments) || plan_->Callees.size() >= size_t(kMaxLeanCalls))
    return nullptr;
  std::vector<const TLeanNode*> arguments;
  for (const TCallArgument& argument : *tok.callArgs) {
    const TLeanNode* value = NumberExpr(argument.expr.get(), written);
    if (!value) return nullptr;
    arguments.push_back(value);
  }
  TLeanNode* node = NewNode(TLeanKind::Call);
  node->Token = &tok;
  node->Callee = static_cast<uint16_t>(plan_->Callees.size());
  plan_->Callees.push_back(nullptr);
  node->First = static_cast<uint16_t>(plan_->Arguments.size());
  node->Count = static_cast<uint16_t>(arguments.size());
  plan_->Arguments.insert(plan_->Arguments.end(), arguments.begin(), arguments.end());
  return node;
}

const TLeanNode* TPlanBuilder::Operation(TLeanOperator op, const TLeanNode* left, const TLeanNode* right) {
  TLeanNode* node = NewNode(TLeanKind::Operation);
  node->Operator = op;
  node->Left = left;
  node->Right = right;
  node->LeftIs = OperandOf(*left, node->Cell, node->Number);
  node->RightIs = OperandOf(*right, node->RightCell, node->RightNumber);
  node->Evaluator = LeanEvaluatorOf(TLeanKind::Operation, op, node->LeftIs, node->RightIs);
  return node;
}

// The node of a prepared tree's node whose value is a number when every name holds one
// (a comparison only where comparison is true: a condition's root).
const TLeanNode* TPlanBuilder::Number(const TCompiledExpr& tree, int32_t at, TWritten written, bool comparison) {
  if (at < 0 || size_t(at) >= tree.nodes.size()) return nullptr;
  const TExprNode& n = tree.nodes[size_t(at)];
  switch (n.kind) {
    case TNodeKind::Literal: {
      if (n.constant < 0 || size_t(n.constant) >= tree.constants.size() ||
          !tree.constants[size_t(n.constant)].isDouble())
        return nullptr;
      TLeanNode* node = NewNode(TLeanKind::Number);
      node->Number = tree.constants[size_t(n.constant)].rawDouble();
      return node;
    }
    case TNodeKind::Name: {
      if (!n.token) return nullptr;
      if (n.token->indexCount == 1) {
        const int32_t array = ArrayOf(*n.token);
        const TLeanNode* index = array >= 0 ? NumberExpr(n.token->indexes[0].get(), written) : nullptr;
        if (!index) return nullptr;
        TLeanNode* node = NewNode(TLeanKind::Element);
        node->Cell = static_cast<uint8_t>(array);
        node->Left = index;
        return node;
      }
      const int32_t cell = NameCell(*n.token);
      if (cell < 0) return nullptr;
      TLeanNode* node = NewNode((written & Bit(cell)) ? TLeanKind::Cell : TLeanKind::CheckedCell);
      node->Cell = static_cast<uint8_t>(cell);
      return node;
    }
    case TNodeKind::Call: return n.token ? CallNode(*n.token, written) : nullptr;
    case TNodeKind::Negate: {
      const TLeanNode* operand = Number(tree, n.left, written);
      if (!operand) return nullptr;
      TLeanNode* node = NewNode(TLeanKind::Negate);
      node->Left = operand;
      return node;
    }
    case TNodeKind::Compare:
      if (!comparison || n.leftEmptyName || n.rightEmptyName) return nullptr;
      [[fallthrough]];
    case TNodeKind::Add:
    case TNodeKind::Arith: {
      TLeanOperator op = TLeanOperator::Add;
      if (!OperatorOf(n.kind, n.op, op)) return nullptr;
      const TLeanNode* left = Number(tree, n.left, written);
      const TLeanNode* right = left ? Number(tree, n.right, written) : nullptr;
      return right ? Operation(op, left, right) : nullptr;
    }
    default: return nullptr;
  }
}

const TLeanNode* TPlanBuilder::NumberExpr(const TParsedExpr* pe, TWritten written) {
  const TCompiledExpr* tree = TreeOf(pe);
  return tree ? Number(*tree, tree->root, written) : nullptr;
}

// A comparison of two numbers, as a Branch step's value (the step not yet emitted).
bool TPlanBuilder::Condition(const TParsedExpr* pe, TWritten written, TLeanStep& branch) {
  const TCompiledExpr* tree = TreeOf(pe);
  if (!tree || tree->root < 0 || size_t(tree->root) >= tree->nodes.size() ||
      tree->nodes[size_t(tree->root)].kind != TNodeKind::Compare)
    return false;
  branch.Op = TLeanOp::Branch;
  branch.Value = Number(*tree, tree->root, written, true);
  return branch.Value != nullptr;
}

int32_t TPlanBuilder::Emit(TLeanStep step) {
  step.Line = line_;
  step.Block = block_;
  plan_->Steps.push_back(step);
  return static_cast<int32_t>(plan_->Steps.size()) - 1;
}

int32_t TPlanBuilder::Emit(TLeanOp op, bool checks) {
  TLeanStep step;
  step.Op = op;
  step.Checks = checks;
  return Emit(step);
}

bool TPlanBuilder::EmitEnd(int32_t line) {
  line_ = line;
  Emit(TLeanOp::End);
  return plan_->Steps.size() <= size_t(kMaxLeanSteps);
}

void TPlanBuilder::Land(const TLoopJumps& jumps, int32_t breakTo, int32_t continueTo) {
  for (int32_t at : jumps.Breaks) StepAt(at).Next = breakTo;
  for (int32_t at : jumps.Continues) StepAt(at).Next = continueTo;
}

// Three cells of a FOR loop: its last value, its step and the pass's current value.
bool TPlanBuilder::LoopCells(uint8_t& first) {
  if (named_ + hidden_ + 3 > kMaxLeanCells) return false;
  first = static_cast<uint8_t>(named_ + hidden_);
  hidden_ += 3;
  return true;
}

// A block opened for the steps that follow; the caller gives the one before back.
int16_t TPlanBuilder::OpenBlock(TLeanBlockKind kind, int32_t line, uint8_t loop, uint8_t cell) {
  const int16_t outer = block_;
  TLeanBlock block;
  block.Kind = kind;
  block.Line = line;
  block.Loop = loop;
  block.Cell = cell;
  block.Parent = outer;
  plan_->Blocks.push_back(block);
  block_ = static_cast<int16_t>(plan_->Blocks.size() - 1);
  return outer;
}

// NAME = value, NAME a name of the plan, or an element of one of its arrays.
bool TPlanBuilder::Assignment(const PreparedLineInfo& line, TWritten& written) {
  const TStatementForm* form = line.Statement.get();
  if (!form || !form->IsAssign || form->RightThread || form->LeftDotted || !form->Target ||
      form->Target->tokens.size() != 1)
    return false;
  const TExprToken& target = form->Target->tokens[0];
  TLeanStep step;
  step.Value = NumberExpr(form->RightExpr.get(), written);
  if (!step.Value || target.kind != kTokName || target.dotted) return false;
  if (target.indexCount == 1) {
    const int32_t array = ArrayOf(target);
    if (array < 0 || !(step.Right = NumberExpr(target.indexes[0].get(), written))) return false;
    step.Op = TLeanOp::AssignElement;
    step.Cell = static_cast<uint8_t>(array);
    Emit(step);
    return true;
  }
  const int32_t cell = NameCell(target);
  if (cell < 0) return false;
  step.Op = TLeanOp::Assign;
  step.Cell = static_cast<uint8_t>(cell);
  Emit(step);
  written |= Bit(cell);
  return true;
}

// IFB at offset o: its true part up to its first ELSEIF, ELSE or ENDIF, its false part
// from the ELSEIF line (which runs as an IFB of its own, ending at the same ENDIF:
// lastEnd) or after the ELSE. o moves past the ENDIF.
bool TPlanBuilder::IfBlock(int32_t& o, int32_t lastEnd, TLoopJumps* loop, TWritten& written) {
  const PreparedLineInfo& line = *LineAt(o);
  TLeanStep branch;
  if (!line.HasBlock || !Condition(line.ExprParsed.get(), written, branch)) return false;
  // A partner at a position <= 0 is none, as the executor reads them.
  const int32_t elseifAt = o + line.Partner[0];
  const int32_t elseAt = o + line.Partner[1];
  const int32_t endif = o + line.Partner[2];
  if (endif <= o || endif > lastEnd) return false;
  if ((elseifAt > 0 && (elseifAt <= o || elseifAt >= endif)) || (elseAt > 0 && (elseAt <= o || elseAt >= endif)))
    return false;
  int32_t trueEnd = endif;
  if (elseAt > 0) trueEnd = std::min(trueEnd, elseAt);
  if (elseifAt > 0) trueEnd = std::min(trueEnd, elseifAt);
  branch.Checks = true;
  const int32_t at = Emit(branch);
  TWritten whenTrue = written;
  int16_t outer = OpenBlock(TLeanBlockKind::IfTrue, o);
  if (!Lines(o + 1, trueEnd, trueEnd - 1, loop, whenTrue)) return false;
  const int32_t jump = Emit(TLeanOp::Jump);
  block_ = outer;
  StepAt(at).Next = Here();
  TWritten whenFalse = written;
  outer = OpenBlock(TLeanBlockKind::IfFalse, o);
  if (elseifAt > 0 && !Lines(elseifAt, endif, endif, loop, whenFalse)) return false;
  if (elseifAt <= 0 && elseAt > 0 && !Lines(elseAt + 1, endif, endif - 1, loop, whenFalse)) return false;
  block_ = outer;
  StepAt(jump).Next = Here();
  written = whenTrue & whenFalse;
  o = endif + 1;
  return true;
}

// FOR-TO at offset o, its NEXT before `to`: the first value written before the last
// and the step are read, as the executor does. The body may run no pass: what it
// writes is not counted after it.
bool TPlanBuilder::ForLoop(int32_t& o, int32_t to, TWritten& written) {
  const PreparedLineInfo& line = *LineAt(o);
  int32_t next = 0;
  if (!line.HasBlock || !CloseInside(o, line.Partner[0], to, next)) return false;
  const int32_t cell = ForCell(line);
  if (cell < 0) return false;
  TLeanStep start;
  start.Op = TLeanOp::ForStart;
  start.Cell = static_cast<uint8_t>(cell);
  start.Value = NumberExpr(line.ExprParsed.get(), written);
  if (!start.Value) return false;
  written |= Bit(cell);
  start.Right = NumberExpr(line.EndParsed.get(), written);
  if (!start.Right) return false;
  // STEP with nothing after it (a line the checker refuses) is a step of 0 when it runs.
  if (Trimmed(line.Step).empty() || !(start.Step = NumberExpr(line.StepParsed.get(), written))) return false;
  if (!LoopCells(start.Loop)) return false;
  Emit(start);
  const int16_t outer = OpenBlock(TLeanBlockKind::ForTo, o, start.Loop, start.Cell);
  TLeanStep test;
  test.Op = TLeanOp::ForTest;
  test.Cell = start.Cell;
  test.Loop = start.Loop;
  const int32_t testAt = Emit(test);
  TLoopJumps jumps;
  TWritten inBody = written;
  if (!Lines(o + 1, next, next - 1, &jumps, inBody)) return false;
  line_ = next;
  TLeanStep step = test;
  step.Op = TLeanOp::ForStep;
  step.Next = testAt + 1;
  const int32_t stepAt = Emit(step);
  block_ = outer;
  StepAt(testAt).Next = Here();
  StepAt(stepAt).Exit = Here();
  Land(jumps, Here(), stepAt);
  o = next + 1;
  return true;
}

// WHILE at offset o: the condition before every pass, CONTINUE back to it.
bool TPlanBuilder::WhileLoop(int32_t& o, int32_t to, TWritten written) {
  const PreparedLineInfo& line = *LineAt(o);
  int32_t wend = 0;
  TLeanStep test;
  if (!line.HasBlock || !CloseInside(o, line.Partner[0], to, wend) ||
      !Condition(line.ExprParsed.get(), written, test))
    return false;
  const int16_t outer = OpenBlock(TLeanBlockKind::While, o);
  const int32_t testAt = Emit(test);
  TLoopJumps jumps;
  if (!Lines(o + 1, wend, wend - 1, &jumps, written)) return false;
  line_ = wend;
  TLeanStep back;
  back.Op = TLeanOp::Jump;
  back.Checks = true;
  back.Next = testAt;
  Emit(back);
  block_ = outer;
  StepAt(testAt).Next = Here();
  Land(jumps, Here(), testAt);
  o = wend + 1;
  return true;
}

// REPEAT at offset o: the condition (its line holds the UNTIL's) after every pass that
// reaches the UNTIL; CONTINUE goes back to the body's first line without it, as the
// executor does.
bool TPlanBuilder::RepeatLoop(int32_t& o, int32_t to, TWritten written) {
  const PreparedLineInfo& line = *LineAt(o);
  int32_t until = 0;
  if (!line.HasBlock || !CloseInside(o, line.Partner[0], to, until)) return false;
  const int16_t outer = OpenBlock(TLeanBlockKind::Repeat, o);
  const int32_t bodyAt = Here();
  TLoopJumps jumps;
  if (!Lines(o + 1, until, until - 1, &jumps, written)) return false;
  line_ = until;
  TLeanStep test;
  if (!Condition(line.ExprParsed.get(), written, test)) return false;
  test.JumpWhenHolds = true;
  const int32_t testAt = Emit(test);
  // The way back stands for the body's first line (the condition is not read again).
  line_ = o + 1;
  TLeanStep back;
  back.Op = TLeanOp::Jump;
  back.Checks = true;
  back.Next = bodyAt;
  Emit(back);
  block_ = outer;
  StepAt(testAt).Next = Here();
  Land(jumps, Here(), bodyAt);
  o = until + 1;
  return true;
}

// BREAK or CONTINUE of the innermost loop (no count, or 1).
bool TPlanBuilder::LoopJump(const std::wstring& text, TLoopJumps* loop, bool isBreak) {
  const std::wstring_view count = Trimmed(text);
  if (!loop || !(count.empty() || count == L"1")) return false;
  const int32_t at = Emit(TLeanOp::Jump, true);
  (isBreak ? loop->Breaks : loop->Continues).push_back(at);
  return true;
}

bool TPlanBuilder::Lines(int32_t from, int32_t to, int32_t lastEnd, TLoopJumps* loop, TWritten& written) {
  for (int32_t o = from; o < to;) {
    if (plan_->Steps.size() > size_t(kMaxLeanSteps)) return false;
    const PreparedLineInfo* at = LineAt(o);
    if (!at || IsLoadErrorLine(lines_[size_t(origin_ + o)])) return false;
    const PreparedLineInfo& line = *at;
    const std::wstring& text = lines_[size_t(origin_ + o)];
    line_ = o;
    bool planned = false;
    switch (line.Kind) {
      case kKindNop:
        Emit(TLeanOp::Check);
        planned = true;
        ++o;
        break;
      case kKindPlain:
        if (text.empty()) Emit(TLeanOp::Check);
        planned = text.empty() || Assignment(line, written);
        ++o;
        break;
      case kKindIfb: planned = IfBlock(o, lastEnd, loop, written); break;
      case kKindForTo: planned = ForLoop(o, to, written); break;
      case kKindWhile: planned = WhileLoop(o, to, written); break;
      case kKindRepeat: planned = RepeatLoop(o, to, written); break;
      case kKindBreak:
      case kKindContinue:
        planned = LoopJump(text, loop, line.Kind == kKindBreak);
        ++o;
        break;
      default: break;
    }
    if (!planned) return false;
  }
  return true;
}

}  // namespace trova

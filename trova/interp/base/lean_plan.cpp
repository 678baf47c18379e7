#include "trova/interp/base/lean_plan.h"

#include <algorithm>
#include <memory>
#include <string>

#include "trova/interp/base/compiled_expr.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/base/text_scan.h"

namespace trova {
namespace {

// Cells written on every way to a point of the function, one bit per named cell.
using TWritten = uint32_t;

constexpr TWritten Bit(int32_t cell) { return TWritten(1) << cell; }

// The jumps of BREAK and CONTINUE inside one loop, set once the loop's steps are known.
struct TLoopJumps {
  std::vector<int32_t> Breaks;
  std::vector<int32_t> Continues;
};

class TLeanPlanner {
 public:
  TLeanPlanner(const std::vector<PreparedLineInfo>& info, const std::vector<std::wstring>& lines, int32_t header)
      : info_(info), lines_(lines), header_(header) {}

  std::unique_ptr<TLeanPlan> Build(const TProcHeader& proc) {
    if (!proc.ValuesOnly || proc.Params.size() > size_t(kMaxLeanArguments) || proc.SlotCount <= 0 ||
        proc.ResultSlot < 0 || proc.ResultSlot >= proc.SlotCount)
      return nullptr;
    plan_ = std::make_unique<TLeanPlan>();
    plan_->Header = header_;
    plan_->ParamCount = static_cast<int32_t>(proc.Params.size());
    plan_->ResultCell = plan_->ParamCount;
    cellOfSlot_.assign(size_t(proc.SlotCount), -1);
    cellOfSlot_[size_t(proc.ResultSlot)] = static_cast<int8_t>(plan_->ResultCell);
    TWritten written = 0;
    for (int32_t i = 0; i < plan_->ParamCount; ++i) {
      const int32_t slot = proc.Params[size_t(i)].Slot;
      // Two parameters of one name, or one named RESULT, are bound another way.
      if (slot < 0 || slot >= proc.SlotCount || cellOfSlot_[size_t(slot)] >= 0) return nullptr;
      cellOfSlot_[size_t(slot)] = static_cast<int8_t>(i);
      written |= Bit(i);
    }
    named_ = plan_->ResultCell + 1;
    if (!CollectLocals(proc.BodyLength)) return nullptr;
    if (!Lines(1, proc.BodyLength, proc.BodyLength - 1, nullptr, written)) return nullptr;
    plan_->ResultSure = (written & Bit(plan_->ResultCell)) != 0;
    Emit(TLeanOp::End);
    plan_->CellCount = named_ + hidden_;
    return std::move(plan_);
  }

 private:
  int32_t CellOf(const TExprToken& tok) const {
    if (tok.kind != kTokName || tok.indexCount != 0 || tok.dotted || tok.isEmptyName || tok.slotOwner != header_ ||
        tok.slot < 0 || size_t(tok.slot) >= cellOfSlot_.size())
      return -1;
    return cellOfSlot_[size_t(tok.slot)];
  }

  // A cell for a name written in the body (an assignment's target, a FOR variable) that
  // is no parameter and not RESULT.
  bool AddLocal(int32_t slot, const std::wstring& name) {
    if (slot < 0 || size_t(slot) >= cellOfSlot_.size()) return true;
    if (cellOfSlot_[size_t(slot)] >= 0) return true;
    if (named_ >= kMaxLeanNamedCells) return false;
    cellOfSlot_[size_t(slot)] = static_cast<int8_t>(named_++);
    plan_->Locals.push_back(name);
    return true;
  }

  bool CollectLocals(int32_t bodyLength) {
    for (int32_t o = 1; o < bodyLength; ++o) {
      const size_t q = size_t(header_ + o);
      if (q >= info_.size()) return false;
      const PreparedLineInfo& line = info_[q];
      if (line.Kind == kKindForTo && line.VarSlot >= 0 && !AddLocal(line.VarSlot, line.Expr)) return false;
      const TStatementForm* form = line.Statement.get();
      if (line.Kind != kKindPlain || !form || !form->IsAssign || !form->Target || form->Target->tokens.size() != 1)
        continue;
      const TExprToken& target = form->Target->tokens[0];
      if (target.kind == kTokName && target.indexCount == 0 && !target.dotted && !target.isEmptyName &&
          target.slotOwner == header_ && !AddLocal(target.slot, target.base))
        return false;
    }
    return true;
  }

  TLeanNode* NewNode(TLeanKind kind) {
    TLeanNode& node = plan_->Nodes.emplace_back();
    node.Kind = kind;
    node.Evaluator = LeanEvaluatorOf(kind);
    return &node;
  }

  const TLeanNode* CallNode(const TExprToken& tok, TWritten written) {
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

  static bool OperatorOf(TNodeKind kind, TExprTokenKind op, TLeanOperator& out) {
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
  static TLeanOperand OperandOf(const TLeanNode& node, uint8_t& cell, double& number) {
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

  const TLeanNode* Operation(TLeanOperator op, const TLeanNode* left, const TLeanNode* right) {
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
  const TLeanNode* Number(const TCompiledExpr& tree, int32_t at, TWritten written, bool comparison = false) {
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
        const int32_t cell = n.token ? CellOf(*n.token) : -1;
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

  static const TCompiledExpr* TreeOf(const TParsedExpr* pe) {
    return pe && !pe->nestedTooDeeply && pe->compiled ? pe->compiled.get() : nullptr;
  }

  const TLeanNode* NumberExpr(const TParsedExpr* pe, TWritten written) {
    const TCompiledExpr* tree = TreeOf(pe);
    return tree ? Number(*tree, tree->root, written) : nullptr;
  }

  // A comparison of two numbers, as a Branch step's value (the step not yet emitted).
  bool Condition(const TParsedExpr* pe, TWritten written, TLeanStep& branch) {
    const TCompiledExpr* tree = TreeOf(pe);
    if (!tree || tree->root < 0 || size_t(tree->root) >= tree->nodes.size() ||
        tree->nodes[size_t(tree->root)].kind != TNodeKind::Compare)
      return false;
    branch.Op = TLeanOp::Branch;
    branch.Value = Number(*tree, tree->root, written, true);
    return branch.Value != nullptr;
  }

  int32_t Emit(const TLeanStep& step) {
    plan_->Steps.push_back(step);
    return static_cast<int32_t>(plan_->Steps.size()) - 1;
  }

  int32_t Emit(TLeanOp op, bool checks = false) {
    TLeanStep step;
    step.Op = op;
    step.Checks = checks;
    return Emit(step);
  }

  int32_t Here() const { return static_cast<int32_t>(plan_->Steps.size()); }

  TLeanStep& StepAt(int32_t at) { return plan_->Steps[size_t(at)]; }

  void Land(const TLoopJumps& jumps, int32_t breakTo, int32_t continueTo) {
    for (int32_t at : jumps.Breaks) StepAt(at).Next = breakTo;
    for (int32_t at : jumps.Continues) StepAt(at).Next = continueTo;
  }

  // The closing line at offset o + partner, inside the lines before `to`.
  static bool CloseInside(int32_t o, int32_t partner, int32_t to, int32_t& close) {
    close = o + partner;
    return close > o && close < to;
  }

  // Three cells of a FOR loop: its last value, its step and the pass's current value.
  bool LoopCells(uint8_t& first) {
    if (named_ + hidden_ + 3 > kMaxLeanCells) return false;
    first = static_cast<uint8_t>(named_ + hidden_);
    hidden_ += 3;
    return true;
  }

  // NAME = value, NAME a parameter, RESULT or a local.
  bool Assignment(const PreparedLineInfo& line, TWritten& written) {
    const TStatementForm* form = line.Statement.get();
    if (!form || !form->IsAssign || form->RightThread || form->LeftDotted || !form->Target ||
        form->Target->tokens.size() != 1)
      return false;
    const int32_t cell = CellOf(form->Target->tokens[0]);
    if (cell < 0) return false;
    TLeanStep step;
    step.Op = TLeanOp::Assign;
    step.Cell = static_cast<uint8_t>(cell);
    step.Value = NumberExpr(form->RightExpr.get(), written);
    if (!step.Value) return false;
    Emit(step);
    written |= Bit(cell);
    return true;
  }

  // IFB at offset o: its true part up to its first ELSEIF, ELSE or ENDIF, its false part
  // from the ELSEIF line (which runs as an IFB of its own, ending at the same ENDIF:
  // lastEnd) or after the ELSE. o moves past the ENDIF.
  bool IfBlock(int32_t& o, int32_t lastEnd, TLoopJumps* loop, TWritten& written) {
    const PreparedLineInfo& line = info_[size_t(header_ + o)];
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
    if (!Lines(o + 1, trueEnd, trueEnd - 1, loop, whenTrue)) return false;
    const int32_t jump = Emit(TLeanOp::Jump);
    StepAt(at).Next = Here();
    TWritten whenFalse = written;
    if (elseifAt > 0 && !Lines(elseifAt, endif, endif, loop, whenFalse)) return false;
    if (elseifAt <= 0 && elseAt > 0 && !Lines(elseAt + 1, endif, endif - 1, loop, whenFalse)) return false;
    StepAt(jump).Next = Here();
    written = whenTrue & whenFalse;
    o = endif + 1;
    return true;
  }

  // FOR-TO at offset o, its NEXT before `to`: the first value written before the last
  // and the step are read, as the executor does. The body may run no pass: what it
  // writes is not counted after it.
  bool ForLoop(int32_t& o, int32_t to, TWritten& written) {
    const PreparedLineInfo& line = info_[size_t(header_ + o)];
    int32_t next = 0;
    if (!line.HasBlock || line.VarSlot < 0 || size_t(line.VarSlot) >= cellOfSlot_.size() ||
        !CloseInside(o, line.Partner[0], to, next))
      return false;
    const int32_t cell = cellOfSlot_[size_t(line.VarSlot)];
    if (cell < 0) return false;
    TLeanStep start;
    start.Op = TLeanOp::ForStart;
    start.Cell = static_cast<uint8_t>(cell);
    start.Value = NumberExpr(line.ExprParsed.get(), written);
    if (!start.Value) return false;
    written |= Bit(cell);
    start.Right = NumberExpr(line.EndParsed.get(), written);
    if (!start.Right) return false;
    if (!Trimmed(line.Step).empty() && !(start.Step = NumberExpr(line.StepParsed.get(), written))) return false;
    if (!LoopCells(start.Loop)) return false;
    Emit(start);
    TLeanStep test;
    test.Op = TLeanOp::ForTest;
    test.Cell = start.Cell;
    test.Loop = start.Loop;
    const int32_t testAt = Emit(test);
    TLoopJumps jumps;
    TWritten inBody = written;
    if (!Lines(o + 1, next, next - 1, &jumps, inBody)) return false;
    TLeanStep step = test;
    step.Op = TLeanOp::ForStep;
    step.Next = testAt;
    const int32_t stepAt = Emit(step);
    StepAt(testAt).Next = Here();
    Land(jumps, Here(), stepAt);
    o = next + 1;
    return true;
  }

  // WHILE at offset o: the condition before every pass, CONTINUE back to it.
  bool WhileLoop(int32_t& o, int32_t to, TWritten written) {
    const PreparedLineInfo& line = info_[size_t(header_ + o)];
    int32_t wend = 0;
    TLeanStep test;
    if (!line.HasBlock || !CloseInside(o, line.Partner[0], to, wend) ||
        !Condition(line.ExprParsed.get(), written, test))
      return false;
    const int32_t testAt = Emit(test);
    TLoopJumps jumps;
    if (!Lines(o + 1, wend, wend - 1, &jumps, written)) return false;
    TLeanStep back;
    back.Op = TLeanOp::Jump;
    back.Checks = true;
    back.Next = testAt;
    Emit(back);
    StepAt(testAt).Next = Here();
    Land(jumps, Here(), testAt);
    o = wend + 1;
    return true;
  }

  // REPEAT at offset o: the condition (its line holds the UNTIL's) after every pass that
  // reaches the UNTIL; CONTINUE goes back to the body's first line without it, as the
  // executor does.
  bool RepeatLoop(int32_t& o, int32_t to, TWritten written) {
    const PreparedLineInfo& line = info_[size_t(header_ + o)];
    int32_t until = 0;
    if (!line.HasBlock || !CloseInside(o, line.Partner[0], to, until)) return false;
    const int32_t bodyAt = Here();
    TLoopJumps jumps;
    if (!Lines(o + 1, until, until - 1, &jumps, written)) return false;
    TLeanStep test;
    if (!Condition(line.ExprParsed.get(), written, test)) return false;
    test.JumpWhenHolds = true;
    const int32_t testAt = Emit(test);
    TLeanStep back;
    back.Op = TLeanOp::Jump;
    back.Checks = true;
    back.Next = bodyAt;
    Emit(back);
    StepAt(testAt).Next = Here();
    Land(jumps, Here(), bodyAt);
    o = until + 1;
    return true;
  }

  // BREAK or CONTINUE of the innermost loop (no count, or 1).
  bool LoopJump(const std::wstring& text, TLoopJumps* loop, bool isBreak) {
    const std::wstring_view count = Trimmed(text);
    if (!loop || !(count.empty() || count == L"1")) return false;
    const int32_t at = Emit(TLeanOp::Jump, true);
    (isBreak ? loop->Breaks : loop->Continues).push_back(at);
    return true;
  }

  // The lines from offset `from` up to `to` (offsets from the header), in the order the
  // executor runs them; loop: the innermost loop they are in (nullptr: none). written:
  // the cells written on every way to the first line, then past the last.
  bool Lines(int32_t from, int32_t to, int32_t lastEnd, TLoopJumps* loop, TWritten& written) {
    for (int32_t o = from; o < to;) {
      const size_t q = size_t(header_ + o);
      if (q >= info_.size() || IsLoadErrorLine(lines_[q])) return false;
      const PreparedLineInfo& line = info_[q];
      bool planned = false;
      switch (line.Kind) {
        case kKindNop:
          Emit(TLeanOp::Check);
          planned = true;
          ++o;
          break;
        case kKindPlain:
          if (lines_[q].empty()) Emit(TLeanOp::Check);
          planned = lines_[q].empty() || Assignment(line, written);
          ++o;
          break;
        case kKindIfb: planned = IfBlock(o, lastEnd, loop, written); break;
        case kKindForTo: planned = ForLoop(o, to, written); break;
        case kKindWhile: planned = WhileLoop(o, to, written); break;
        case kKindRepeat: planned = RepeatLoop(o, to, written); break;
        case kKindBreak:
        case kKindContinue:
          planned = LoopJump(lines_[q], loop, line.Kind == kKindBreak);
          ++o;
          break;
        default: break;
      }
      if (!planned) return false;
    }
    return true;
  }

  const std::vector<PreparedLineInfo>& info_;
  const std::vector<std::wstring>& lines_;
  int32_t header_;
  std::unique_ptr<TLeanPlan> plan_;
  std::vector<int8_t> cellOfSlot_;  // per name slot of the procedure: its cell, or -1
  int32_t named_ = 0;               // parameters, RESULT and locals
  int32_t hidden_ = 0;              // the loops' cells, after the named ones
};

}  // namespace

void PlanLeanFunctions(std::vector<PreparedLineInfo>& info, const std::vector<std::wstring>& lines) {
  for (size_t q = 0; q < info.size() && q < lines.size(); ++q) {
    TProcHeader* header = info[q].Header.get();
    if (!header || !lines[q].starts_with(L"FUNCTION ")) continue;
    header->Lean = TLeanPlanner(info, lines, static_cast<int32_t>(q)).Build(*header);
  }
}

}  // namespace trova

#include "trova/interp/base/lean_plan.h"

#include <algorithm>
#include <memory>
#include <string>

#include "trova/interp/base/compiled_expr.h"
#include "trova/interp/base/prepared_program.h"

namespace trova {
namespace {

class TLeanPlanner {
 public:
  TLeanPlanner(const std::vector<PreparedLineInfo>& info, const std::vector<std::wstring>& lines, int32_t header)
      : info_(info), lines_(lines), header_(header) {}

  std::unique_ptr<TLeanPlan> Build(const TProcHeader& proc) {
    if (!proc.ValuesOnly || proc.Params.size() + 1 > size_t(kMaxLeanCells) || proc.SlotCount <= 0 ||
        proc.ResultSlot < 0 || proc.ResultSlot >= proc.SlotCount)
      return nullptr;
    plan_ = std::make_unique<TLeanPlan>();
    plan_->Header = header_;
    plan_->ParamCount = static_cast<int32_t>(proc.Params.size());
    plan_->ResultCell = plan_->ParamCount;
    cellOfSlot_.assign(size_t(proc.SlotCount), -1);
    cellOfSlot_[size_t(proc.ResultSlot)] = static_cast<int8_t>(plan_->ResultCell);
    for (int32_t i = 0; i < plan_->ParamCount; ++i) {
      const int32_t slot = proc.Params[size_t(i)].Slot;
      // Two parameters of one name, or one named RESULT, are bound another way.
      if (slot < 0 || slot >= proc.SlotCount || cellOfSlot_[size_t(slot)] >= 0) return nullptr;
      cellOfSlot_[size_t(slot)] = static_cast<int8_t>(i);
    }
    if (!Lines(1, proc.BodyLength, proc.BodyLength - 1)) return nullptr;
    return std::move(plan_);
  }

 private:
  int32_t CellOf(const TExprToken& tok) const {
    if (tok.kind != kTokName || tok.indexCount != 0 || tok.dotted || tok.isEmptyName || tok.slotOwner != header_ ||
        tok.slot < 0 || size_t(tok.slot) >= cellOfSlot_.size())
      return -1;
    return cellOfSlot_[size_t(tok.slot)];
  }

  bool Call(const TExprToken& tok) {
    if (tok.kind != kTokCall || tok.bad || !tok.callArgs || tok.base.find(L'.') != std::wstring::npos ||
        tok.callArgs->size() + 1 > size_t(kMaxLeanCells))
      return false;
    for (const TCallArgument& argument : *tok.callArgs)
      if (!NumberExpr(argument.expr.get())) return false;
    return true;
  }

  // A node whose value is a number when every name holds one; its name's cell or its
  // call's number written into it.
  bool Numeric(TCompiledExpr& tree, int32_t at) {
    if (at < 0 || size_t(at) >= tree.nodes.size()) return false;
    TExprNode& n = tree.nodes[size_t(at)];
    switch (n.kind) {
      case TNodeKind::Literal:
        return n.constant >= 0 && size_t(n.constant) < tree.constants.size() &&
               tree.constants[size_t(n.constant)].isDouble();
      case TNodeKind::Name:
        n.cell = n.token ? static_cast<int8_t>(CellOf(*n.token)) : -1;
        return n.cell >= 0;
      case TNodeKind::Call:
        if (!n.token || !Call(*n.token) || plan_->Callees.size() >= size_t(kMaxLeanCalls)) return false;
        n.cell = static_cast<int8_t>(plan_->Callees.size());
        plan_->Callees.push_back(nullptr);
        return true;
      case TNodeKind::Negate: return Numeric(tree, n.left);
      case TNodeKind::Add: return Numeric(tree, n.left) && Numeric(tree, n.right);
      case TNodeKind::Arith:
        return (n.op == kTokMinus || n.op == kTokMul || n.op == kTokDiv || n.op == kTokMod) &&
               Numeric(tree, n.left) && Numeric(tree, n.right);
      default: return false;
    }
  }

  static TCompiledExpr* TreeOf(const TParsedExpr* pe) {
    return pe && !pe->nestedTooDeeply && pe->compiled ? pe->compiled.get() : nullptr;
  }

  bool NumberExpr(const TParsedExpr* pe) {
    TCompiledExpr* tree = TreeOf(pe);
    return tree && Numeric(*tree, tree->root);
  }

  bool Condition(const TParsedExpr* pe) {
    TCompiledExpr* tree = TreeOf(pe);
    if (!tree || tree->root < 0 || size_t(tree->root) >= tree->nodes.size()) return false;
    const TExprNode& root = tree->nodes[size_t(tree->root)];
    return root.kind == TNodeKind::Compare && !root.leftEmptyName && !root.rightEmptyName &&
           Numeric(*tree, root.left) && Numeric(*tree, root.right);
  }

  int32_t Emit(TLeanOp op, const TCompiledExpr* tree = nullptr, int32_t cell = -1) {
    TLeanStep step;
    step.Op = op;
    step.Tree = tree;
    step.Cell = static_cast<int8_t>(cell);
    plan_->Steps.push_back(step);
    return static_cast<int32_t>(plan_->Steps.size()) - 1;
  }

  int32_t Here() const { return static_cast<int32_t>(plan_->Steps.size()); }

  // NAME = value, NAME a parameter or RESULT.
  bool Assignment(const PreparedLineInfo& line) {
    const TStatementForm* form = line.Statement.get();
    if (!form || !form->IsAssign || form->RightThread || form->LeftDotted || !form->Target ||
        form->Target->tokens.size() != 1 || !NumberExpr(form->RightExpr.get()))
      return false;
    const int32_t cell = CellOf(form->Target->tokens[0]);
    if (cell < 0) return false;
    Emit(TLeanOp::Assign, form->RightExpr->compiled.get(), cell);
    return true;
  }

  // The lines from offset `from` up to `to` (offsets from the header), in the order the
  // executor runs them: an IFB's true part up to its first ELSEIF, ELSE or ENDIF, its
  // false part from the ELSEIF line (which runs as an IFB of its own, ending at the same
  // ENDIF: lastEnd) or after the ELSE.
  bool Lines(int32_t from, int32_t to, int32_t lastEnd) {
    for (int32_t o = from; o < to;) {
      const size_t q = size_t(header_ + o);
      if (q >= info_.size() || IsLoadErrorLine(lines_[q])) return false;
      const PreparedLineInfo& line = info_[q];
      if (line.Kind == kKindNop || (line.Kind == kKindPlain && lines_[q].empty())) {
        Emit(TLeanOp::Check);
        ++o;
        continue;
      }
      if (line.Kind == kKindPlain) {
        if (!Assignment(line)) return false;
        ++o;
        continue;
      }
      if (line.Kind != kKindIfb || !line.HasBlock || !Condition(line.ExprParsed.get())) return false;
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
      const int32_t branch = Emit(TLeanOp::Branch, line.ExprParsed->compiled.get());
      if (!Lines(o + 1, trueEnd, trueEnd - 1)) return false;
      const int32_t jump = Emit(TLeanOp::Jump);
      plan_->Steps[size_t(branch)].Next = Here();
      if (elseifAt > 0 && !Lines(elseifAt, endif, endif)) return false;
      if (elseifAt <= 0 && elseAt > 0 && !Lines(elseAt + 1, endif, endif - 1)) return false;
      plan_->Steps[size_t(jump)].Next = Here();
      o = endif + 1;
    }
    return true;
  }

  const std::vector<PreparedLineInfo>& info_;
  const std::vector<std::wstring>& lines_;
  int32_t header_;
  std::unique_ptr<TLeanPlan> plan_;
  std::vector<int8_t> cellOfSlot_;  // per name slot of the procedure: its cell, or -1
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

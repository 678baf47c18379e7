/*
 * Plans FUNCTIONs that only compute numbers, giving their names numbered cells. PlanLeanFunctions
 * hands each FUNCTION header to a fresh TFunctionPlanner; its Build assigns the cells first and
 * then lets the base class turn the body into steps, with NameCell and ForCell translating name
 * slots to cells. Any refusal on the way gives a null plan.
 */
#include "trova/interp/base/lean_plan.h"

#include <memory>
#include <string>

#include "trova/interp/base/plan_builder.h"
#include "trova/interp/base/prepared_program.h"

namespace trova {
namespace {

// A FUNCTION's plan: its names by their slots, the parameters first, RESULT after them,
// then the locals (the names its lines write).
class TFunctionPlanner : public TPlanBuilder {
 public:
  TFunctionPlanner(const std::vector<PreparedLineInfo>& info, const std::vector<std::wstring>& lines, int32_t header)
      : TPlanBuilder(info, lines, header) {}

  std::unique_ptr<TLeanPlan> Build(const TProcHeader& proc) {
    if (!proc.ValuesOnly || proc.Params.size() > size_t(kMaxLeanArguments) || proc.SlotCount <= 0 ||
        proc.ResultSlot < 0 || proc.ResultSlot >= proc.SlotCount)
      return nullptr;
    plan_->Header = origin_;
    plan_->ParamCount = static_cast<int32_t>(proc.Params.size());
    // With two parameters the cells are 0 and 1 for them, 2 for RESULT, and 3 onwards for locals.
    plan_->ResultCell = plan_->ParamCount;
    cellOfSlot_.assign(size_t(proc.SlotCount), -1);
    cellOfSlot_[size_t(proc.ResultSlot)] = static_cast<int8_t>(plan_->ResultCell);
    TWritten written = 0;
    for (int32_t i = 0; i < plan_->ParamCount; ++i) {
      const int32_t slot = proc.Params[size_t(i)].Slot;
      // Two parameters of one name, or one named RESULT, are bound another way.
      if (slot < 0 || slot >= proc.SlotCount || cellOfSlot_[size_t(slot)] >= 0) return nullptr;
      cellOfSlot_[size_t(slot)] = static_cast<int8_t>(i);
      // Parameters hold a value from the start; RESULT gets no bit until a line writes it.
      written |= Bit(i);
    }
    named_ = plan_->ResultCell + 1;
    if (!CollectLocals(proc.BodyLength)) return nullptr;
    if (!Lines(1, proc.BodyLength, proc.BodyLength - 1, nullptr, written)) return nullptr;
    plan_->ResultSure = (written & Bit(plan_->ResultCell)) != 0;
    if (!EmitEnd(proc.BodyLength)) return nullptr;
    plan_->NamedCells = named_;
    plan_->CellCount = named_ + hidden_;
    return std::move(plan_);
  }

 private:
  int32_t NameCell(const TExprToken& tok) const override {
    // Slot numbers count within one procedure, so a token owned by another header must not be
    // looked up here.
    if (!IsPlainNameToken(tok) || tok.slotOwner != origin_ || tok.slot < 0 || size_t(tok.slot) >= cellOfSlot_.size())
      return -1;
    return cellOfSlot_[size_t(tok.slot)];
  }

  int32_t ForCell(const PreparedLineInfo& line) const override {
    return line.VarSlot >= 0 && size_t(line.VarSlot) < cellOfSlot_.size() ? cellOfSlot_[size_t(line.VarSlot)] : -1;
  }

  // A cell for a name written in the body (an assignment's target, a FOR variable) that
  // is no parameter and not RESULT.
  bool AddLocal(int32_t slot, const std::wstring& name) {
    // True means only that planning may go on: a slot out of range gets no cell, and NameCell
    // later answers -1 for it.
    if (slot < 0 || size_t(slot) >= cellOfSlot_.size()) return true;
    if (cellOfSlot_[size_t(slot)] >= 0) return true;
    // Two parameters and RESULT leave room for 29 locals; one more and the function gets no plan.
    if (named_ >= kMaxLeanNamedCells) return false;
    cellOfSlot_[size_t(slot)] = static_cast<int8_t>(named_++);
    plan_->Names.push_back(name);
    return true;
  }

  // Runs over the whole body before any step is made, so a name read above the line that writes it
  // already has its cell.
  bool CollectLocals(int32_t bodyLength) {
    for (int32_t o = 1; o < bodyLength; ++o) {
      const PreparedLineInfo* line = LineAt(o);
      if (!line) return false;
      if (line->Kind == kKindForTo && line->VarSlot >= 0 && !AddLocal(line->VarSlot, line->Expr)) return false;
      const TStatementForm* form = line->Statement.get();
      if (line->Kind != kKindPlain || !form || !form->IsAssign || !form->Target || form->Target->tokens.size() != 1)
        continue;
      const TExprToken& target = form->Target->tokens[0];
      if (IsPlainNameToken(target) && target.slotOwner == origin_ && !AddLocal(target.slot, target.base))
        return false;
    }
    return true;
  }

  std::vector<int8_t> cellOfSlot_;  // per name slot of the procedure: its cell, or -1
};

}  // namespace

void PlanLeanFunctions(std::vector<PreparedLineInfo>& info, const std::vector<std::wstring>& lines) {
  for (size_t q = 0; q < info.size() && q < lines.size(); ++q) {
    TProcHeader* header = info[q].Header.get();
    if (!header || !lines[q].starts_with(L"FUNCTION ")) continue;
    // Lean becomes null when Build refuses, which also clears a plan set earlier.
    header->Lean = TFunctionPlanner(info, lines, static_cast<int32_t>(q)).Build(*header);
  }
}

}  // namespace trova

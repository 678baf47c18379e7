// Names of a procedure numbered once, so that a scope running the procedure finds a
// variable by position (THensuFmt::Slots); calls get their arguments cut once.
#include <string>
#include <unordered_map>

#include "trova/interp/base/prepared_program.h"
#include "trova/interp/base/text_scan.h"

namespace trova {
namespace {

class TSlotNumbering {
 public:
  // Starts the names of the procedure whose header is at line owner (-1: no procedure).
  void Begin(int32_t owner) {
    owner_ = owner;
    names_.clear();
  }
  int32_t Count() const { return static_cast<int32_t>(names_.size()); }

  void Expr(TParsedExpr* pe) {
    if (!pe) return;
    for (TExprToken& tok : pe->tokens) Token(tok);
  }

  int32_t SlotOf(const std::wstring& name) {
    return names_.emplace(name, static_cast<int32_t>(names_.size())).first->second;
  }

  void Token(TExprToken& tok) {
    if (tok.kind == kTokName && !tok.base.empty() && owner_ >= 0) {
      tok.slot = SlotOf(tok.base);
      tok.slotOwner = owner_;
    }
    for (auto& index : tok.indexes) Expr(index.get());
    if (tok.kind == kTokCall) {
      if (!tok.callArgs) SplitCallArguments(tok);
      for (TCallArgument& argument : *tok.callArgs) Expr(argument.expr.get());
    }
  }

  void Line(PreparedLineInfo& line) {
    if (line.Kind == kKindForTo && line.HasBlock && owner_ >= 0 && IsPlainName(line.Expr))
      line.VarSlot = SlotOf(line.Expr);
    Expr(line.ExprParsed.get());
    Expr(line.EndParsed.get());
    Expr(line.StepParsed.get());
    for (SelectBranch& branch : line.Branches)
      for (auto& item : branch.ParsedItems) Expr(item.get());
    for (TDimDeclarator& declarator : line.Declarators)
      for (auto& index : declarator.Indexes) Expr(index.get());
    if (TStatementForm* form = line.Statement.get()) {
      Expr(form->RightExpr.get());
      Expr(form->Target.get());
      if (!form->IsAssign) Token(form->CallToken);
    }
    if (TProcHeader* header = line.Header.get()) {
      // The call binds the parameters and RESULT to their slots at once.
      header->ResultSlot = SlotOf(L"RESULT");
      for (TProcParam& param : header->Params) {
        if (!param.IsArray) param.Slot = SlotOf(param.Name);
        Expr(param.Default.get());
      }
    }
  }

 private:
  int32_t owner_ = -1;
  std::unordered_map<std::wstring, int32_t> names_;
};

}  // namespace

void NumberNameSlots(std::vector<PreparedLineInfo>& info) {
  TSlotNumbering numbering;
  TProcHeader* header = nullptr;
  int32_t end = -1;
  for (int32_t q = 0; q < static_cast<int32_t>(info.size()); ++q) {
    PreparedLineInfo& line = info[size_t(q)];
    if (line.Header) {
      if (header) header->SlotCount = numbering.Count();
      header = line.Header.get();
      end = q + header->BodyLength;
      numbering.Begin(q);
    } else if (header && q >= end) {
      header->SlotCount = numbering.Count();
      header = nullptr;
      numbering.Begin(-1);
    }
    numbering.Line(line);
  }
  if (header) header->SlotCount = numbering.Count();
}

}  // namespace trova

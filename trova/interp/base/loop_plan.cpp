// The plans of loops whose body only computes numbers: a cell per scalar name the loop
// reads or writes (the scope's variable of the name while the loop runs), an array per
// name written with one index.
#include <algorithm>
#include <memory>
#include <string>

#include "trova/interp/base/lean_plan.h"
#include "trova/interp/base/plan_builder.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/base/text_scan.h"

namespace trova {
namespace {

// Turns a FOR-TO, WHILE or REPEAT block into a TLeanPlan, or into nullptr when some part of it
// does not fit. Build first runs Collect over the whole block to fix the lists of names and
// arrays, then lets the inherited Lines walk the same lines and emit the steps. A name's position
// in its list is its cell or array number, which the walk looks up through NameCell, ArrayOf and
// ForCell. PlanQuickLoops plans each loop line separately, so an inner loop can have a plan of its
// own besides being part of the outer one's.
class TLoopPlanner : public TPlanBuilder {
 public:
  TLoopPlanner(const std::vector<PreparedLineInfo>& info, const std::vector<std::wstring>& lines, int32_t loop)
      : TPlanBuilder(info, lines, loop) {}

  std::unique_ptr<TLeanPlan> Build() {
    const PreparedLineInfo& line = *LineAt(0);
    const int32_t close = line.Partner[0];
    if (!line.HasBlock || close <= 0 || !LineAt(close) || !Collect(close)) return nullptr;
    plan_->IsLoop = true;
    plan_->Header = origin_;
    // The names must be complete here: LoopCells hands out cells from named_ upwards, three for
    // each FOR, so three names and two FOR loops make 3 + 6 = 9 cells.
    named_ = static_cast<int32_t>(plan_->Names.size());
    // No cell counts as written at the start, so a name read before its first assignment becomes a
    // CheckedCell.
    TWritten written = 0;
    if (!Lines(0, close + 1, close, nullptr, written)) return nullptr;
    if (!EmitEnd(close)) return nullptr;
    plan_->NamedCells = named_;
    plan_->CellCount = named_ + hidden_;
    return std::move(plan_);
  }

 private:
  static int32_t IndexIn(const std::vector<std::wstring>& list, const std::wstring& name) {
    const auto at = std::find(list.begin(), list.end(), name);
    return at == list.end() ? -1 : static_cast<int32_t>(at - list.begin());
  }

  int32_t NameCell(const TExprToken& tok) const override {
    return IsPlainNameToken(tok) ? IndexIn(plan_->Names, tok.base) : -1;
  }

  int32_t ArrayOf(const TExprToken& tok) const override {
    if (tok.kind != kTokName || tok.indexCount != 1 || tok.dotted) return -1;
    return IndexIn(plan_->Arrays, tok.base);
  }

  int32_t ForCell(const PreparedLineInfo& line) const override {
    return IsPlainName(line.Expr) ? IndexIn(plan_->Names, line.Expr) : -1;
  }

  bool AddName(const std::wstring& name) {
    if (IndexIn(plan_->Names, name) >= 0) return true;
    // A cell's number is also its bit in the 32-bit TWritten, so this cap may not exceed 32.
    if (plan_->Names.size() >= size_t(kMaxLeanNamedCells)) return false;
    plan_->Names.push_back(name);
    return true;
  }

  bool Token(const TExprToken& tok) {
    if (tok.kind == kTokCall && tok.callArgs) {
      for (const TCallArgument& argument : *tok.callArgs)
        if (!Expr(argument.expr.get())) return false;
      return true;
    }
    // True here only means that there is nothing to collect: a dotted name gets no entry, and the
    // walk refuses it when its lookup gives -1.
    if (tok.kind != kTokName || tok.dotted || tok.isEmptyName) return true;
    if (tok.indexCount == 0) return !IsPlainNameToken(tok) || AddName(tok.base);
    if (tok.indexCount != 1) return true;
    if (IndexIn(plan_->Arrays, tok.base) < 0) {
      if (plan_->Arrays.size() >= size_t(kMaxLeanArrays)) return false;
      plan_->Arrays.push_back(tok.base);
    }
    return Expr(tok.indexes[0].get());
  }

  bool Expr(const TParsedExpr* pe) {
    if (!pe) return true;
    for (const TExprToken& tok : pe->tokens)
      if (!Token(tok)) return false;
    return true;
  }

  // The names and arrays of the lines from the loop's to its closing line. A name read
  // both plainly and with an index is one variable either way: no plan.
  bool Collect(int32_t close) {
    for (int32_t o = 0; o <= close; ++o) {
      const PreparedLineInfo& line = *LineAt(o);
      // The FOR variable is held as text in Expr, outside the parsed expressions, so it is added
      // separately.
      if (line.Kind == kKindForTo && IsPlainName(line.Expr) && !AddName(line.Expr)) return false;
      if (!Expr(line.ExprParsed.get()) || !Expr(line.EndParsed.get()) || !Expr(line.StepParsed.get())) return false;
      if (const TStatementForm* form = line.Statement.get())
        if (!Expr(form->RightExpr.get()) || !Expr(form->Target.get())) return false;
    }
    for (const std::wstring& array : plan_->Arrays)
      if (IndexIn(plan_->Names, array) >= 0) return false;
    return true;
  }
};

}  // namespace

void PlanQuickLoops(std::vector<PreparedLineInfo>& info, const std::vector<std::wstring>& lines) {
  for (size_t q = 0; q < info.size() && q < lines.size(); ++q) {
    PreparedLineInfo& line = info[q];
    if (line.Kind != kKindForTo && line.Kind != kKindWhile && line.Kind != kKindRepeat) continue;
    if (IsLoadErrorLine(lines[q])) continue;
    line.Quick = TLoopPlanner(info, lines, static_cast<int32_t>(q)).Build();
  }
}

}  // namespace trova

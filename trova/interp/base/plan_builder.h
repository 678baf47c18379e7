// The part of making a quick-run plan (lean_plan.h) that functions and loops share: the
// walk over the lines in the order the executor runs them, the steps, the blocks a step
// is in, the expression nodes, and the cells written on every way to a point. What a
// name stands for is the kind of plan's own (NameCell, ArrayOf, ForCell).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trova/interp/base/lean_plan.h"
#include "trova/interp/base/prepared_program.h"

namespace trova {

struct TCompiledExpr;

// A name token that stands for a scalar variable of its name: no index, member or empty
// brackets (X[] names the whole array), not EMPTY.
inline bool IsPlainNameToken(const TExprToken& tok) {
  return tok.kind == kTokName && tok.indexCount == 0 && !tok.dotted && !tok.isEmptyName && tok.text == tok.base;
}

class TPlanBuilder {
 public:
  virtual ~TPlanBuilder() = default;

 protected:
  // Cells written on every way to a point of the plan, one bit per named cell.
  using TWritten = uint32_t;
  static constexpr TWritten Bit(int32_t cell) { return TWritten(1) << cell; }

  // The jumps of BREAK and CONTINUE inside one loop, set once the loop's steps are known.
  struct TLoopJumps {
    std::vector<int32_t> Breaks;
    std::vector<int32_t> Continues;
  };

  // origin: the plan's first line (its offsets count from there).
  TPlanBuilder(const std::vector<PreparedLineInfo>& info, const std::vector<std::wstring>& lines, int32_t origin)
      : info_(info), lines_(lines), origin_(origin), plan_(std::make_unique<TLeanPlan>()) {}

  // The cell of a plain name token, or -1 when the plan cannot hold it.
  virtual int32_t NameCell(const TExprToken& tok) const = 0;
  // The array of a name token with one index, or -1.
  virtual int32_t ArrayOf(const TExprToken&) const { return -1; }
  // The cell of a FOR-TO line's variable, or -1.
  virtual int32_t ForCell(const PreparedLineInfo& line) const = 0;

  // The lines from offset `from` up to `to`, in the order the executor runs them; loop:
  // the innermost loop they are in (nullptr: none). written: the cells written on every
  // way to the first line, then past the last.
  bool Lines(int32_t from, int32_t to, int32_t lastEnd, TLoopJumps* loop, TWritten& written);
  // The last step: at the line given. False when the plan has too many steps.
  bool EmitEnd(int32_t line);

  const PreparedLineInfo* LineAt(int32_t offset) const {
    const size_t q = size_t(origin_ + offset);
    return q < info_.size() && q < lines_.size() ? &info_[q] : nullptr;
  }

  const std::vector<PreparedLineInfo>& info_;
  const std::vector<std::wstring>& lines_;
  int32_t origin_;
  std::unique_ptr<TLeanPlan> plan_;
  int32_t named_ = 0;   // the named cells, all known before the walk
  int32_t hidden_ = 0;  // the loops' cells, after the named ones

 private:
  TLeanNode* NewNode(TLeanKind kind);
  const TLeanNode* CallNode(const TExprToken& tok, TWritten written);
  const TLeanNode* Operation(TLeanOperator op, const TLeanNode* left, const TLeanNode* right);
  const TLeanNode* Number(const TCompiledExpr& tree, int32_t at, TWritten written, bool comparison = false);
  const TLeanNode* NumberExpr(const TParsedExpr* pe, TWritten written);
  bool Condition(const TParsedExpr* pe, TWritten written, TLeanStep& branch);

  int32_t Emit(TLeanStep step);
  int32_t Emit(TLeanOp op, bool checks = false);
  int32_t Here() const { return static_cast<int32_t>(plan_->Steps.size()); }
  TLeanStep& StepAt(int32_t at) { return plan_->Steps[size_t(at)]; }
  void Land(const TLoopJumps& jumps, int32_t breakTo, int32_t continueTo);
  bool LoopCells(uint8_t& first);
  int16_t OpenBlock(TLeanBlockKind kind, int32_t line, uint8_t loop = 0, uint8_t cell = 0);

  bool Assignment(const PreparedLineInfo& line, TWritten& written);
  bool IfBlock(int32_t& o, int32_t lastEnd, TLoopJumps* loop, TWritten& written);
  bool ForLoop(int32_t& o, int32_t to, TWritten& written);
  bool WhileLoop(int32_t& o, int32_t to, TWritten written);
  bool RepeatLoop(int32_t& o, int32_t to, TWritten written);
  bool LoopJump(const std::wstring& text, TLoopJumps* loop, bool isBreak);

  int32_t line_ = 0;    // the line the steps emitted now stand for
  int16_t block_ = -1;  // the innermost block open there
};

}  // namespace trova

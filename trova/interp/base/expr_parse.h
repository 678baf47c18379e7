// An expression text cut into tokens once: numbers converted, names split from their
// index parts, call names split from their arguments. Immutable once built, so all
// threads share it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "trova/common/value.h"

namespace trova {

enum TExprTokenKind : uint8_t {
  kTokEnd = 0,
  kTokString = 1,
  kTokParen = 2,
  kTokNumber = 3,
  kTokCall = 4,
  kTokName = 5,  // also a dotted name: member expression or module member
  kTokPlus = 10,
  kTokMinus = 11,
  kTokMul = 12,
  kTokDiv = 13,
  kTokNot = 14,
  kTokGt = 20,
  kTokLt = 21,
  kTokEq = 22,
  kTokGe = 23,
  kTokLe = 24,
  kTokNe = 25,
  kTokAnd = 30,
  kTokOr = 31,
  kTokXor = 32,
  kTokMod = 33,
  kTokOther = 99,  // a delimiter that is no operator (","): fails where it is met
};

struct TParsedExpr;
struct TCompiledExpr;

// One argument of a call as the call dispatch cuts the argument text: trimmed, and
// parsed once.
struct TCallArgument {
  std::wstring text;
  std::unique_ptr<TParsedExpr> expr;
};

struct TExprToken {
  TExprToken() = default;
  TExprToken(TExprToken&& o) noexcept
      : kind(o.kind), bad(o.bad), dotted(o.dotted), isEmptyName(o.isEmptyName), paren(o.paren),
        number(o.number), literal(std::move(o.literal)), text(std::move(o.text)),
        base(std::move(o.base)), args(std::move(o.args)), indexCount(o.indexCount),
        indexes(std::move(o.indexes)), slot(o.slot), slotOwner(o.slotOwner),
        callArgs(std::move(o.callArgs)), callTarget(o.callTarget.load(std::memory_order_relaxed)) {}

  TExprTokenKind kind = kTokEnd;
  bool bad = false;        // unterminated string or malformed number
  bool dotted = false;     // a name holding "." outside quotes, parentheses, brackets
  bool isEmptyName = false;  // the name EMPTY
  wchar_t paren = 0;       // "(" or ")" for kTokParen
  double number = 0;
  Value literal;           // the value of a string or number token, shared by all uses
  std::wstring text;       // string contents, the whole call, or the name as written
  std::wstring base;       // name without indexes, or the call's name
  std::wstring args;       // the call's argument text
  int32_t indexCount = 0;  // indexes written after the name (more than 16 is an error)
  // Where the name was last found among a scope's variables: a hint only, checked
  // against the scope's name list before use (scopes declare in the same order).
  mutable std::atomic<int32_t> slotHint{-1};
  std::vector<std::unique_ptr<TParsedExpr>> indexes;  // at most 16, parsed
  // A name in a line of a procedure: its number among the names of that procedure
  // (slotOwner = the procedure's header line), so that a scope running the procedure
  // finds the variable by position. -1: looked up by name only.
  int32_t slot = -1;
  int32_t slotOwner = -1;
  // A call in a line of the prepared program: its arguments cut once (nullptr elsewhere:
  // the dispatch cuts the argument text).
  std::unique_ptr<std::vector<TCallArgument>> callArgs;
  // What a plain call name (no module, no dot) resolved to, once found: see kansu_call.
  mutable std::atomic<int64_t> callTarget{0};
};

struct TParsedExpr {
  TParsedExpr();
  ~TParsedExpr();
  std::wstring text;       // empty for the index expressions inside a name
  std::vector<TExprToken> tokens;
  bool hasXor = false;     // XOR outside quotes, parentheses and brackets
  bool hasOrForm = false;  // " OR ", ")OR(", " OR(" or ")OR " likewise
  // More "(" and "[" open at once than kMaxExprNesting: no tokens were cut, and the
  // evaluation fails with its own error.
  bool nestedTooDeeply = false;
  // The tokens as an operator tree (compiled_expr.h); nullptr where the evaluator must
  // walk the tokens (a malformed expression, a trailing index, a short circuit whose
  // skipped part the tree cannot mirror).
  std::unique_ptr<TCompiledExpr> compiled;
};

// Cuts the text into tokens; a name's indexes are parsed once, below its token. The
// work grows with the text's length times its bracket nesting, which is bounded.
std::unique_ptr<TParsedExpr> ParseExpression(std::wstring_view text);

// Cuts the argument text of a call token into its arguments, each parsed (callArgs).
void SplitCallArguments(TExprToken& call);

}  // namespace trova

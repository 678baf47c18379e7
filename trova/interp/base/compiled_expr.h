// An expression's tokens turned once into a small operator tree: the evaluator then
// computes each operator directly instead of descending the precedence levels token by
// token. The tree keeps the token evaluator's order of evaluation, failure values and
// short circuit, so both give the same value, type and error for every expression the
// tree accepts; the rest stays with the tokens.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "trova/common/value.h"
#include "trova/interp/base/expr_parse.h"

namespace trova {

enum class TNodeKind : uint8_t {
  Literal,  // constants[constant]
  Name,     // token: a name, member expression or module member, maybe indexed
  Call,     // token: NAME(args)
  Negate,   // -left (a sign before a primary)
  Not,      // !left
  Arith,    // left op right for "-", "*", "/", MOD
  Add,      // left + right
  Compare,  // left op right for = <> < > <= >=
  Bitwise,  // left op right for AND, OR, XOR
};

struct TExprNode {
  TNodeKind kind = TNodeKind::Literal;
  TExprTokenKind op = kTokEnd;
  // Compare: the operand's first token is the name EMPTY.
  bool leftEmptyName = false;
  bool rightEmptyName = false;
  // AND and OR outside parentheses: where the short circuit may act.
  bool topLevel = false;
  // A Double literal, a plain name, a call read last (see CompileExpression), or + - * /
  // MOD over such operands: a value that may be computed in doubles when every name
  // holds a Double and every call is of a function that only computes numbers.
  bool numeric = false;
  // Arith, Add or Compare over numeric operands: tried in doubles first.
  bool inDoubles = false;
  int32_t left = -1;
  int32_t right = -1;
  int32_t constant = -1;
  const TExprToken* token = nullptr;
};

struct TCompiledExpr {
  std::vector<TExprNode> nodes;
  std::vector<Value> constants;
  int32_t root = -1;
};

// Operator levels a tree may stack. The tree is evaluated recursively, one native frame
// per level (and built likewise, one descent per parenthesis), while the token walk
// takes a chain of operators in a loop and checks the stack's room at every
// parenthesis: a deeper expression (a long chain, deep parentheses) keeps its tokens.
constexpr int32_t kMaxTreeDepth = 200;

// The tree of a parsed expression, or nullptr when it must be evaluated from its tokens.
// The tree points into pe's tokens: it lives as long as pe.
std::unique_ptr<TCompiledExpr> CompileExpression(const TParsedExpr& pe);

}  // namespace trova

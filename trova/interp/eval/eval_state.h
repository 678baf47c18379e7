// The state of one evaluation, shared by the two ways of walking an expression (the
// token list and the operator tree) and the name and call operands they both use.
#pragma once

#include <cstdint>

#include "trova/common/value.h"
#include "trova/interp/base/expr_parse.h"
#include "trova/interp/base/index_values.h"
#include "trova/interp/core/script.h"

namespace trova {

struct TCompiledExpr;

struct TEvalState {
  TUScript& s;
  THensuFmt& scope;
  const TParsedExpr& pe;
  size_t pos = 0;  // the token walk's position
  int32_t pcAtEntry = 0;
  int32_t depth = 0;  // the token walk's parenthesis depth
  bool shortCircuit = false;
  bool orSearched = false;
  bool failed = false;

  const TExprToken& cur() const {
    static const TExprToken kEndToken{};
    return pos < pe.tokens.size() ? pe.tokens[pos] : kEndToken;
  }
  // A call in the expression moved the scope (a TRY took an error): nothing more runs.
  bool Moved() const { return scope.ProgramCounter != pcAtEntry; }
  void Fail(Value& out) {
    failed = true;
    out = Value::Int32(0);
  }
  void FailBool(Value& out) {
    failed = true;
    out = s.FalseValue;
  }
};

// Operands.
void EvalName(TEvalState& st, const TExprToken& tok, Value& out);
void EvalCall(TEvalState& st, const TExprToken& tok, Value& out);
void EvalIndexes(TEvalState& st, const TExprToken& tok, TIndexValues& idx);

// The operator tree of st.pe, from its root; a subtree from its node.
void EvalTree(TEvalState& st, const TCompiledExpr& tree, Value& out);
void EvalTreeNode(TEvalState& st, const TCompiledExpr& tree, int32_t node, Value& out);

// The end of every evaluation: a moved scope or a failure gives the integer 0 (a failure
// reported), a Double with a fraction is rounded to 15 digits (unless OPTION ROUNDVALUE),
// a text has its special-character marks decoded.
void FinishEvaluation(TEvalState& st, Value& result, bool& failed);

// AND and OR on two operands (the failure Boolean when it cannot be done).
void CombineBitwise(TEvalState& st, TExprTokenKind op, Value& out, const Value& rhs);
// The short circuit's test: the value truncated is 0 (false when it is no number).
bool TruncatedIsZero(const Value& v, bool& zero);

}  // namespace trova

#include "trova/interp/base/compiled_expr.h"

#include <algorithm>

namespace trova {
namespace {

// The precedence levels of the token evaluator, building nodes instead of values. Any
// token sequence the token evaluator would fail on by its form (not by its values) ends
// the compilation: such an expression keeps its tokens, and its error.
class TTreeBuilder {
 public:
  TTreeBuilder(const TParsedExpr& pe, TCompiledExpr& out) : pe_(pe), out_(out) {}

  bool Build() {
    out_.root = OrXor();
    if (!ok_ || pos_ != pe_.tokens.size()) return false;
    // A short-circuited AND skips every token after it, ORs included; the tree would
    // still combine a later OR. Such an expression keeps its tokens (an OR written
    // unlike " OR ", ")OR(", " OR(" or ")OR " does not turn the short circuit off).
    if (sawTopAnd_ && sawTopOr_ && !pe_.hasOrForm && !pe_.hasXor) return false;
    return true;
  }

 private:
  const TExprToken& Cur() const {
    static const TExprToken kEnd{};
    return pos_ < pe_.tokens.size() ? pe_.tokens[pos_] : kEnd;
  }

  int32_t Node(TExprNode node) {
    out_.nodes.push_back(node);
    return static_cast<int32_t>(out_.nodes.size() - 1);
  }

  int32_t Binary(TNodeKind kind, TExprTokenKind op, int32_t left, int32_t right) {
    TExprNode n;
    n.kind = kind;
    n.op = op;
    n.left = left;
    n.right = right;
    return Node(n);
  }

  int32_t Fail() {
    ok_ = false;
    return -1;
  }

  int32_t OrXor() {
    int32_t left = And();
    while (ok_ && (Cur().kind == kTokOr || Cur().kind == kTokXor)) {
      const TExprTokenKind op = Cur().kind;
      ++pos_;
      if (op == kTokOr && depth_ == 0) sawTopOr_ = true;
      const int32_t right = And();
      left = Binary(TNodeKind::Bitwise, op, left, right);
      out_.nodes[size_t(left)].topLevel = depth_ == 0;
    }
    return left;
  }

  int32_t And() {
    int32_t left = Compare();
    while (ok_ && Cur().kind == kTokAnd) {
      ++pos_;
      if (depth_ == 0) sawTopAnd_ = true;
      const int32_t right = Compare();
      left = Binary(TNodeKind::Bitwise, kTokAnd, left, right);
      out_.nodes[size_t(left)].topLevel = depth_ == 0;
    }
    return left;
  }

  static bool IsEmptyName(const TExprToken& t) { return t.kind == kTokName && t.isEmptyName; }

  int32_t Compare() {
    bool leftEmpty = IsEmptyName(Cur());
    int32_t left = AddSub();
    while (ok_ && Cur().kind >= kTokGt && Cur().kind <= kTokNe) {
      const TExprTokenKind op = Cur().kind;
      ++pos_;
      const bool rightEmpty = IsEmptyName(Cur());
      const int32_t right = AddSub();
      left = Binary(TNodeKind::Compare, op, left, right);
      out_.nodes[size_t(left)].leftEmptyName = leftEmpty;
      out_.nodes[size_t(left)].rightEmptyName = rightEmpty;
      leftEmpty = false;
    }
    return left;
  }

  int32_t AddSub() {
    int32_t left = MulDiv();
    while (ok_ && (Cur().kind == kTokPlus || Cur().kind == kTokMinus)) {
      const TExprTokenKind op = Cur().kind;
      ++pos_;
      const int32_t right = MulDiv();
      left = Binary(op == kTokPlus ? TNodeKind::Add : TNodeKind::Arith, op, left, right);
    }
    return left;
  }

  int32_t MulDiv() {
    int32_t left = Not();
    while (ok_ && (Cur().kind == kTokMul || Cur().kind == kTokDiv || Cur().kind == kTokMod)) {
      const TExprTokenKind op = Cur().kind;
      ++pos_;
      const int32_t right = Not();
      left = Binary(TNodeKind::Arith, op, left, right);
    }
    return left;
  }

  int32_t Not() {
    if (Cur().kind != kTokNot) return Call();
    ++pos_;
    const int32_t operand = Call();
    return Binary(TNodeKind::Not, kTokNot, operand, -1);
  }

  int32_t Call() {
    const TExprToken& tok = Cur();
    if (tok.kind != kTokCall) return Parens();
    ++pos_;
    TExprNode n;
    n.kind = TNodeKind::Call;
    n.token = &tok;
    return Node(n);
  }

  int32_t Parens() {
    const TExprToken& tok = Cur();
    if (tok.kind != kTokParen || tok.paren != L'(') return Primary();
    // The builder descends once per parenthesis: deep ones stay with the tokens.
    if (depth_ >= kMaxTreeDepth) return Fail();
    ++pos_;
    ++depth_;
    const int32_t inner = OrXor();
    --depth_;
    if (Cur().kind != kTokParen || Cur().paren != L')') return Fail();
    ++pos_;
    return inner;
  }

  int32_t Literal(const Value& v) {
    out_.constants.push_back(v);
    TExprNode n;
    n.kind = TNodeKind::Literal;
    n.constant = static_cast<int32_t>(out_.constants.size() - 1);
    return Node(n);
  }

  int32_t Primary() {
    TExprTokenKind sign = kTokEnd;
    if (Cur().kind == kTokPlus || Cur().kind == kTokMinus) {
      sign = Cur().kind;
      ++pos_;
    }
    const TExprToken& tok = Cur();
    int32_t node = -1;
    switch (tok.kind) {
      case kTokNumber:
        ++pos_;
        if (tok.bad) return Fail();
        // A negative number is a constant: negation of a number cannot fail.
        if (sign == kTokMinus) return Literal(Value(tok.number == 0 ? 0.0 : -tok.number));
        return Literal(tok.literal);
      case kTokString:
        ++pos_;
        if (tok.bad) return Fail();
        node = Literal(tok.literal);
        break;
      case kTokName: {
        ++pos_;
        TExprNode n;
        n.kind = TNodeKind::Name;
        n.token = &tok;
        node = Node(n);
        break;
      }
      default:
        return Fail();
    }
    if (sign == kTokMinus) return Binary(TNodeKind::Negate, kTokMinus, node, -1);
    return node;
  }

  const TParsedExpr& pe_;
  TCompiledExpr& out_;
  size_t pos_ = 0;
  int32_t depth_ = 0;
  bool ok_ = true;
  bool sawTopAnd_ = false;
  bool sawTopOr_ = false;
};

// Operands come before their node, so their marks are already set. lastRead: no name
// and no call is read after the node (only literals follow it).
void MarkNumeric(const TCompiledExpr& tree, TExprNode& n, bool lastRead) {
  const auto numeric = [&](int32_t child) { return child >= 0 && tree.nodes[size_t(child)].numeric; };
  switch (n.kind) {
    case TNodeKind::Call:
      // A call of a function that only computes numbers gives a number without effects
      // (exec/lean_calls.h). Computed in doubles only when no name or call follows it: a
      // later operand that holds no number sends the expression the usual way, which
      // would make the call again.
      n.numeric = lastRead && !n.token->dotted && n.token->base.find(L'.') == std::wstring::npos;
      break;
    case TNodeKind::Literal:
      n.numeric = tree.constants[size_t(n.constant)].isDouble();
      break;
    case TNodeKind::Name:
      n.numeric = n.token->indexCount == 0 && !n.token->dotted;
      break;
    case TNodeKind::Arith:
    case TNodeKind::Add:
    case TNodeKind::Compare:
      n.inDoubles = numeric(n.left) && numeric(n.right);
      n.numeric = n.inDoubles && n.kind != TNodeKind::Compare;
      break;
    default:
      break;
  }
}

}  // namespace

std::unique_ptr<TCompiledExpr> CompileExpression(const TParsedExpr& pe) {
  if (pe.tokens.empty()) return nullptr;
  auto out = std::make_unique<TCompiledExpr>();
  TTreeBuilder builder(pe, *out);
  if (!builder.Build()) return nullptr;
  // Nodes are made after their operands, the left ones first: the operands that are
  // read (names, calls) stand in the order they are read, and one pass gives every node
  // its depth.
  const size_t count = out->nodes.size();
  std::vector<bool> lastRead(count, true);
  for (size_t i = count; i-- > 1;) {
    const TNodeKind kind = out->nodes[i].kind;
    lastRead[i - 1] = lastRead[i] && kind != TNodeKind::Name && kind != TNodeKind::Call;
  }
  std::vector<int32_t> depth(count, 1);
  for (size_t i = 0; i < count; ++i) {
    const TExprNode& n = out->nodes[i];
    for (const int32_t child : {n.left, n.right})
      if (child >= 0) depth[i] = std::max(depth[i], depth[size_t(child)] + 1);
    if (depth[i] > kMaxTreeDepth) return nullptr;
    MarkNumeric(*out, out->nodes[i], lastRead[i]);
  }
  return out;
}

}  // namespace trova

/*
 * Cuts an expression text into typed tokens from left to right and hands them to CompileExpression
 * for an operator tree. ParseExpression measures the bracket nesting first, because a name's
 * indexes recurse: NextToken calls SplitNameIndexes, which calls ParseIndexExpression, which cuts
 * tokens again. An unterminated string or a malformed number stays in the list as a token marked
 * bad. SplitCallArguments is a separate step over a finished call token.
 */
#include "trova/interp/base/expr_parse.h"

#include "trova/common/numbers.h"
#include "trova/common/tokens.h"
#include "trova/interp/base/compiled_expr.h"
#include "trova/interp/base/index_values.h"
#include "trova/interp/base/nesting_limits.h"
#include "trova/interp/base/number_text.h"
#include "trova/interp/base/text_scan.h"

namespace trova {
namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsHexish(wchar_t c) { return IsDigit(c) || (c >= L'A' && c <= L'F') || c == L'$'; }
bool IsE(wchar_t c) { return c == L'E' || c == L'e'; }
bool IsSign(wchar_t c) { return c == L'+' || c == L'-'; }

// True when needle occurs outside double quotes at parenthesis and bracket depth 0.
bool ContainsTopLevel(std::wstring_view text, std::wstring_view needle) {
  return PosOutsideQuotes(needle, text, true, true) > 0;
}

// Asks of each neighbouring pair whether the number goes on across it. In "1.5E+3*2" the pairs up
// to "+3" pass and "3*" does not, which gives 6. The sign passes only because a digit stands
// before the E and another after the sign.
size_t NumberLength(std::wstring_view t) {
  size_t i = 0;
  while (i + 1 < t.size()) {
    const wchar_t prev = i > 0 ? t[i - 1] : 0;
    const wchar_t cur = t[i];
    const wchar_t next = t[i + 1];
    const bool goOn = (IsHexish(cur) && IsHexish(next)) || (cur == L'.' && IsDigit(next)) ||
                      (next == L'.' && IsDigit(cur)) ||
                      (IsE(cur) && IsSign(next) && IsDigit(prev)) ||
                      (IsE(prev) && IsSign(cur) && IsDigit(next));
    if (!goOn) break;
    ++i;
  }
  return t.empty() ? 0 : i + 1;
}

std::unique_ptr<TParsedExpr> ParseIndexExpression(std::wstring_view text);

// The indexes of a name: "][" was already joined to "," (at any depth) when the name
// stands inside another name's indexes.
void SplitNameIndexes(TExprToken& tok, bool joined) {
  const std::wstring_view text = tok.text;
  if (text.empty() || text.back() != L']') {
    tok.base = tok.text;
    return;
  }
  const std::wstring_view body = text.substr(0, text.size() - 1);
  const size_t open = body.find(L'[');
  if (open == std::wstring_view::npos) {
    tok.base.assign(Trimmed(body));
    return;
  }
  tok.base.assign(Trimmed(body.substr(0, open)));
  std::wstring list;
  std::wstring_view rest = body.substr(open + 1);
  // For "M[I][J]" rest goes from "I][J" to "I,J". The views cut below point into list, which
  // therefore has to outlive the loop.
  if (!joined) rest = list = JoinIndexBrackets(rest);
  while (!rest.empty()) {
    wchar_t delim = 0;
    const std::wstring_view piece = Trimmed(CutTopLevel(rest, L",", delim));
    // An empty piece is not counted, so "A[1,,2]" has two indexes.
    if (piece.empty()) continue;
    // Past the limit, indexes are counted but not parsed, so indexCount can exceed indexes.size()
    // and must be tested before it serves as a bound.
    if (tok.indexCount < kMaxIndexes) tok.indexes.push_back(ParseIndexExpression(piece));
    ++tok.indexCount;
  }
}

TExprTokenKind OperatorKind(wchar_t c) {
  switch (c) {
    case L'+': return kTokPlus;
    case L'-': return kTokMinus;
    case L'*': return kTokMul;
    case L'/': return kTokDiv;
    case L'!': return kTokNot;
    case L'>': return kTokGt;
    case L'<': return kTokLt;
    case L'=': return kTokEq;
    default: return kTokOther;
  }
}

TExprTokenKind WordKind(std::wstring_view w) {
  if (w == L"AND") return kTokAnd;
  if (w == L"OR") return kTokOr;
  if (w == L"XOR") return kTokXor;
  if (w == L"MOD") return kTokMod;
  return kTokEnd;
}

// Cuts one token off rest (already trimmed, not empty); joined: see SplitNameIndexes.
TExprToken NextToken(std::wstring_view& rest, bool joined) {
  TExprToken tok;
  const wchar_t c = rest[0];
  if (c == L'"') {
    tok.kind = kTokString;
    size_t j = rest.find(L'"', 1);
    if (j == std::wstring_view::npos) {
      tok.text.assign(rest.substr(1));
      tok.literal = Value::Str(tok.text);
      tok.bad = true;
      rest = {};
      return tok;
    }
    tok.text.assign(rest.substr(1, j - 1));
    ++j;
    while (j < rest.size() && rest[j] == L'"') {
      tok.text.push_back(L'"');
      ++j;
    }
    tok.literal = Value::Str(tok.text);
    rest.remove_prefix(j);
    return tok;
  }
  if (c == L'(' || c == L')') {
    tok.kind = kTokParen;
    tok.paren = c;
    rest.remove_prefix(1);
    return tok;
  }
  if (IsDigit(c) || c == L'$') {
    const size_t n = NumberLength(rest);
    tok.kind = kTokNumber;
    tok.text.assign(rest.substr(0, n));
    rest.remove_prefix(n);
    // A bad number still gets a literal, of value 0, so bad has to be looked at before the value
    // is used.
    if (IsNumericText(tok.text, false, true)) tok.number = TextToNumber(tok.text);
    else tok.bad = true;
    tok.literal = Value(tok.number);
    return tok;
  }
  size_t p = FindTopLevel(rest, L"() ,+-*/=<>!", true, false, true);
  std::wstring_view word = rest.substr(0, p == kNotFound ? rest.size() : p);
  const TExprTokenKind wordKind = WordKind(word);
  // Tested before the call form below: in "AND(B)" the word ends at the parenthesis, so AND is the
  // operator there and not a call of that name.
  if (wordKind != kTokEnd) {
    tok.kind = wordKind;
    rest.remove_prefix(word.size());
    return tok;
  }
  if (p != kNotFound && rest[p] == L'(' && !word.empty()) {
    p = FindTopLevel(rest, L") ,+-*/=<>!", true, true, true);
    word = rest.substr(0, p == kNotFound ? rest.size() : p);
  }
  if (!word.empty()) {
    const wchar_t delim = p == kNotFound ? 0 : rest[p];
    // For "F(A, B)+1" the word is "F(A, B", base becomes "F", args "A, B", and "+1" is left in
    // rest. In "(A)" a parenthesis also ends the plain name A, hence the test for an opening one
    // inside the word.
    if (delim == L')' && word.find(L'(') != std::wstring_view::npos) {
      tok.kind = kTokCall;
      tok.text.assign(word).push_back(L')');
      const size_t open = word.find(L'(');
      tok.base.assign(Trimmed(word.substr(0, open)));
      tok.args.assign(word.substr(open + 1));
      rest.remove_prefix(p + 1);
      return tok;
    }
    tok.kind = kTokName;
    tok.text.assign(word);
    tok.isEmptyName = word == L"EMPTY";
    tok.dotted = FindTopLevel(word, L".", true, true, true) != kNotFound;
    SplitNameIndexes(tok, joined);
    if (p == kNotFound) rest = {};
    else rest.remove_prefix(delim == L' ' ? p + 1 : p);
    return tok;
  }
  // An empty word means that c itself is a delimiter. At least one character is taken here, as on
  // the other paths, which is what ends the loop in CutTokens.
  size_t len = 1;
  tok.kind = OperatorKind(c);
  if (rest.size() > 1) {
    if (c == L'>' && rest[1] == L'=') tok.kind = kTokGe, len = 2;
    else if (c == L'<' && rest[1] == L'=') tok.kind = kTokLe, len = 2;
    else if (c == L'<' && rest[1] == L'>') tok.kind = kTokNe, len = 2;
  }
  tok.text.assign(rest.substr(0, len));
  rest.remove_prefix(len);
  return tok;
}

void CutTokens(TParsedExpr& pe, std::wstring_view rest, bool joined) {
  while (true) {
    rest = Trimmed(rest);
    if (rest.empty()) break;
    pe.tokens.push_back(NextToken(rest, joined));
  }
}

// An index expression is evaluated without short circuit and looked up by nobody: it
// keeps no text and no OR/XOR scan, so that nested indexes are not copied and scanned
// again at every level (its tree then leaves an AND beside an OR to the tokens).
std::unique_ptr<TParsedExpr> ParseIndexExpression(std::wstring_view text) {
  auto pe = std::make_unique<TParsedExpr>();
  CutTokens(*pe, text, true);
  pe->compiled = CompileExpression(*pe);
  return pe;
}

}  // namespace

// Defined here and not in the header, where TCompiledExpr is only declared: deleting the compiled
// member needs the complete type.
TParsedExpr::TParsedExpr() = default;
TParsedExpr::~TParsedExpr() = default;

// An empty argument between commas is kept, so "A,,B" gives three. Blank args give an empty list,
// not a null one, which tells a cut call from one never cut. Calls inside an argument get no
// callArgs from this step.
void SplitCallArguments(TExprToken& call) {
  auto list = std::make_unique<std::vector<TCallArgument>>();
  std::wstring_view rest = call.args;
  while (!Trimmed(rest).empty()) {
    wchar_t delim = 0;
    const std::wstring_view text = Trimmed(CutTopLevel(rest, L",", delim));
    TCallArgument argument;
    argument.text.assign(text);
    argument.expr = ParseExpression(text);
    list->push_back(std::move(argument));
  }
  call.callArgs = std::move(list);
}

std::unique_ptr<TParsedExpr> ParseExpression(std::wstring_view text) {
  auto pe = std::make_unique<TParsedExpr>();
  pe->text.assign(text);
  // Parser recursion: the nesting is measured before anything recurses.
  if (BracketNesting(pe->text, kMaxExprNesting) > kMaxExprNesting) {
    pe->nestedTooDeeply = true;
    return pe;
  }
  CutTokens(*pe, pe->text, false);
  pe->hasXor = ContainsTopLevel(pe->text, L"XOR");
  // OR counts only with a space or a parenthesis on both sides, so that names such as FLOOR or
  // ORDER do not set the flag.
  pe->hasOrForm = ContainsTopLevel(pe->text, L" OR ") || ContainsTopLevel(pe->text, L")OR(") ||
                  ContainsTopLevel(pe->text, L" OR(") || ContainsTopLevel(pe->text, L")OR ");
  pe->compiled = CompileExpression(*pe);
  return pe;
}

}  // namespace trova

// The run forms of the prepared lines: every expression the executor evaluates is
// parsed here once, kind-0 statements are cut into target and expression or name and
// arguments, and procedure headers into their parameter lists, so that executing a
// line never cuts or re-parses its text.
#include "trova/interp/base/compiled_expr.h"
#include "trova/interp/base/index_values.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/base/text_scan.h"

namespace trova {
namespace {

std::unique_ptr<TParsedExpr> Parse(std::wstring_view text) { return ParseExpression(text); }

// The cut of KansuCall: name before the first "(", arguments up to the last character.
void CutCall(std::wstring_view text, TStatementForm& form) {
  form.CallWhole.assign(Trimmed(text));
  const size_t open = form.CallWhole.find(L'(');
  if (open == std::wstring::npos) {
    form.CallName = form.CallWhole;
  } else {
    form.CallName.assign(Trimmed(std::wstring_view(form.CallWhole).substr(0, open)));
    if (form.CallWhole.size() > open + 1)
      form.CallArgs = form.CallWhole.substr(open + 1, form.CallWhole.size() - open - 2);
  }
  TExprToken& call = form.CallToken;
  call.kind = kTokCall;
  call.text = form.CallWhole;
  call.base = form.CallName;
  call.args = form.CallArgs;
}

bool IsPlainName(const TExprToken& tok) { return tok.kind == kTokName && tok.indexCount == 0 && !tok.dotted; }

// NAME = NAME + rest: the tree's root adds something to the target's own value, and the
// rest may be a text (a number literal or - * / MOD never is: nothing to append).
bool AppendsToTarget(const TStatementForm& form) {
  if (!form.Target || !form.RightExpr || !form.RightExpr->compiled) return false;
  const TExprToken& target = form.Target->tokens[0];
  const TCompiledExpr& tree = *form.RightExpr->compiled;
  const TExprNode& root = tree.nodes[size_t(tree.root)];
  if (!IsPlainName(target) || root.kind != TNodeKind::Add) return false;
  const TExprNode& right = tree.nodes[size_t(root.right)];
  if (right.kind == TNodeKind::Arith) return false;
  if (right.kind == TNodeKind::Literal && tree.constants[size_t(right.constant)].isDouble()) return false;
  const TExprNode& left = tree.nodes[size_t(root.left)];
  return left.kind == TNodeKind::Name && IsPlainName(*left.token) && left.token->base == target.base;
}

std::unique_ptr<TStatementForm> StatementOf(const std::wstring& text) {
  auto form = std::make_unique<TStatementForm>();
  const size_t eq = FindTopLevel(text, L"=", true, true, false);
  if (eq == kNotFound) {
    form->TextDotted = FindTopLevel(text, L".", true, true, true) != kNotFound;
    CutCall(text, *form);
    return form;
  }
  form->IsAssign = true;
  form->Left.assign(Trimmed(std::wstring_view(text).substr(0, eq)));
  form->Right.assign(Trimmed(std::wstring_view(text).substr(eq + 1)));
  form->LeftDotted = FindTopLevel(form->Left, L".", true, true, true) != kNotFound;
  form->RightThread = form->Right.starts_with(L"THREAD ");
  if (form->RightThread) return form;
  form->RightExpr = Parse(form->Right);
  auto target = Parse(form->Left);
  if (target->tokens.size() == 1 && target->tokens[0].kind == kTokName && !target->tokens[0].bad &&
      target->tokens[0].indexCount <= kMaxIndexes)
    form->Target = std::move(target);
  form->AppendsToTarget = AppendsToTarget(*form);
  return form;
}

// DIM NAME = EXPR of one plain name, cut as an assignment; nullptr for any other DIM
// (several names, arrays, no value), which is cut when it runs.
std::unique_ptr<TStatementForm> ScalarDimOf(const std::wstring& text) {
  if (FindTopLevel(text, L",", true, true, true) != kNotFound) return nullptr;
  std::unique_ptr<TStatementForm> form = StatementOf(text);
  if (!form->IsAssign || form->LeftDotted || form->RightThread || !form->Target || !form->RightExpr ||
      form->Target->tokens[0].indexCount != 0 || form->Left.find(L'[') != std::wstring::npos)
    return nullptr;
  return form;
}

// One declarator of a DIM without values, cut as DIM cuts it when it runs; false for
// what that cut would turn into something else (a name without its "[" or "]").
bool CutDeclarator(std::wstring_view declarator, TDimDeclarator& out) {
  if (declarator.find_first_of(L"[]") == std::wstring_view::npos) {
    out.Name.assign(declarator);
    return true;
  }
  if (declarator.back() != L']') return false;
  const std::wstring_view body = declarator.substr(0, declarator.size() - 1);
  const size_t open = body.find(L'[');
  if (open == std::wstring_view::npos) return false;
  out.Name.assign(Trimmed(body.substr(0, open)));
  size_t pieces = 0;
  ForEachIndexPiece(JoinIndexBrackets(body.substr(open + 1)), [&](std::wstring_view piece) {
    if (++pieces <= size_t(kMaxIndexes)) out.Indexes.push_back(Parse(piece));
  });
  return pieces <= size_t(kMaxIndexes);
}

// The declarators of a DIM of names and arrays without values; empty for any other DIM
// (a value, an initial list), which is cut when it runs.
std::vector<TDimDeclarator> DeclaratorsOf(const std::wstring& text) {
  std::vector<TDimDeclarator> declarators;
  std::wstring_view rest = text;
  while (!Trimmed(rest).empty()) {
    wchar_t delim = 0;
    const std::wstring_view declarator = Trimmed(CutTopLevel(rest, L",=", delim));
    if (delim == L'=' || !CutDeclarator(declarator, declarators.emplace_back())) return {};
  }
  return declarators;
}

// The pieces of a parameter list cut at "(", "," and ")", empty ones skipped.
std::vector<std::wstring_view> ParameterPieces(std::wstring_view params) {
  std::vector<std::wstring_view> pieces;
  while (!params.empty()) {
    const size_t p = params.find_first_of(L"(,)");
    const std::wstring_view piece = params.substr(0, p);
    params = p == std::wstring_view::npos ? std::wstring_view() : params.substr(p + 1);
    if (!piece.empty()) pieces.push_back(piece);
  }
  return pieces;
}

std::unique_ptr<TProcHeader> HeaderOf(const std::wstring& text, int32_t bodyLength) {
  auto header = std::make_unique<TProcHeader>();
  header->BodyLength = bodyLength;
  const size_t open = text.find(L'(');
  header->ValuesOnly = true;
  if (open == std::wstring::npos) return header;
  const std::vector<std::wstring_view> pieces = ParameterPieces(std::wstring_view(text).substr(open + 1));
  for (std::wstring_view piece : pieces)
    header->ArgumentByName.push_back(FindTopLevel(Trimmed(piece), L"[", true, false, false) != kNotFound);
  for (std::wstring_view piece : pieces) {
    std::wstring_view p = Trimmed(piece);
    if (p.empty()) break;
    TProcParam param;
    if (p.size() > 4 && p.starts_with(L"VAR ")) {
      param.IsVar = true;
      p = Trimmed(p.substr(4, 99));
    }
    param.Text.assign(p);
    const size_t eq = param.Text.find(L'=');
    if (eq != std::wstring::npos && eq >= 1) {
      param.Name.assign(Trimmed(std::wstring_view(param.Text).substr(0, eq)));
      param.Default = Parse(std::wstring_view(param.Text).substr(eq + 1));
    } else {
      param.Name = param.Text;
    }
    const size_t bracket = param.Name.find(L'[');
    param.IsArray = bracket != std::wstring::npos;
    if (param.IsArray) {
      param.ArrayBase.assign(Trimmed(std::wstring_view(param.Name).substr(0, bracket)));
      std::wstring plain;
      for (wchar_t c : param.Name)
        if (c != L'[' && c != L']') plain.push_back(c);
      param.PlainName.assign(Trimmed(plain));
    }
    header->HasArrayParams = header->HasArrayParams || param.IsArray;
    header->HasVarParams = header->HasVarParams || param.IsVar;
    header->Params.push_back(std::move(param));
  }
  bool anyByName = false;
  for (bool byName : header->ArgumentByName) anyByName = anyByName || byName;
  header->ValuesOnly = !header->HasArrayParams && !header->HasVarParams && !anyByName &&
                       header->Params.size() <= kMaxStackArguments;
  return header;
}

bool IsHeaderText(const std::wstring& text) {
  return text.starts_with(L"FUNCTION ") || text.starts_with(L"PROCEDURE ");
}

}  // namespace

void BuildRunForms(std::vector<PreparedLineInfo>& info, const std::vector<std::wstring>& lines) {
  const int32_t n = static_cast<int32_t>(info.size());
  int32_t nextFend = n;
  for (int32_t q = n - 1; q >= 0; --q) {
    PreparedLineInfo& line = info[size_t(q)];
    const std::wstring& text = lines[size_t(q)];
    if (line.Kind == kKindFend) nextFend = q;
    if (IsLoadErrorLine(text)) continue;
    switch (line.Kind) {
      case kKindPlain:
        if (text.empty()) break;
        if (IsHeaderText(text)) line.Header = HeaderOf(text, nextFend - q);
        else line.Statement = StatementOf(text);
        break;
      case kKindCallFile:
        line.Statement = std::make_unique<TStatementForm>();
        CutCall(text, *line.Statement);
        break;
      case kKindDim:
        line.Statement = ScalarDimOf(text);
        if (!line.Statement) line.Declarators = DeclaratorsOf(text);
        break;
      case kKindPrint:
      case kKindExitExit:
      case kKindWith:
        line.ExprParsed = Parse(text);
        break;
      case kKindIfb:
      case kKindWhile:
      case kKindRepeat:
      case kKindSelect:
        if (!line.HasBlock) break;
        line.ExprParsed = Parse(line.Expr);
        for (SelectBranch& branch : line.Branches)
          for (const std::wstring& item : branch.Items) branch.ParsedItems.push_back(Parse(item));
        break;
      case kKindForTo:
        if (!line.HasBlock) break;
        line.ExprParsed = Parse(line.Start);
        line.EndParsed = Parse(line.End);
        line.StepParsed = Parse(line.Step);
        break;
      case kKindForIn:
        if (line.HasBlock) line.ExprParsed = Parse(line.Start);
        break;
      default:
        break;
    }
  }
  NumberNameSlots(info);
  PlanLeanFunctions(info, lines);
  PlanQuickLoops(info, lines);
}

}  // namespace trova

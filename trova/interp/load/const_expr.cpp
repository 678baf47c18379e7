// Load-time constant expressions: the reader registers every CONST line and evaluates
// it far enough (strings, numbers, five folder names, earlier constants, "+" and
// parentheses) to resolve include paths written as constant expressions.
#include "trova/common/numbers.h"
#include "trova/common/strconv.h"
#include "trova/common/tokens.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/folder_paths.h"
#include "trova/interp/base/nesting_limits.h"
#include "trova/interp/load/const_expr.h"
#include "trova/interp/load/reader.h"

namespace trova {

namespace {

// None stands both for the end of the text and for an operator other than "+"; an empty token
// tells the first from the second.
enum class TokKind { None, String, Paren, Number, Name, Plus };

struct ConstValue {
  bool isString = true;
  std::wstring text;
  double number = 0;
  std::wstring AsText() const { return isString ? text : FormatDouble(number); }
};

// A recursive descent parser with one token of lookahead: Sum reads Operands, and an Operand is a
// Primary or a Sum in parentheses. Next must run once before Sum; afterwards each method leaves
// the token behind its own part loaded. Once set, failed is not cleared, so the first error
// decides the outcome.
struct ConstParser {
  const TReadTqvFile& reader;
  std::wstring rest;
  TokKind kind = TokKind::None;
  std::wstring token;
  bool failed = false;
  int32_t parens = 0;  // "(" open; past the expression limit the constant fails

  // Hex digits count even without a leading "$", so 12AB is cut as one token and left to
  // IsNumericText to judge.
  bool IsNumberChar(wchar_t c) const {
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f') || c == L'$';
  }
  static bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

  void Next() {
    rest = TrimText(rest);
    token.clear();
    kind = TokKind::None;
    if (rest.empty()) return;
    const wchar_t c = rest[0];
    if (c == L'"') {
      const size_t close = rest.find(L'"', 1);
      if (close == std::wstring::npos) {
        token = rest.substr(1);
        rest.clear();
        failed = true;
      } else {
        token = rest.substr(1, close - 1);
        // Quotes directly behind the closing one are added to the text: "a"" gives a followed by
        // one quote.
        size_t i = close + 1;
        while (i < rest.size() && rest[i] == L'"') token.push_back(rest[i++]);
        rest = rest.substr(i);
      }
      kind = TokKind::String;
      return;
    }
    if (c == L'(' || c == L')') {
      token = std::wstring(1, c);
      rest = rest.substr(1);
      kind = TokKind::Paren;
      return;
    }
    if (IsDigit(c) || c == L'$') {
      size_t i = 0;
      // Each step asks whether the next character still belongs to the number, so i ends on its
      // last character. In 1.5E+3 the sign joins because a digit and E precede it; in 1+2 the
      // token ends after the 1.
      for (; i + 1 < rest.size(); ++i) {
        const wchar_t cur = rest[i], nx = rest[i + 1];
        const bool go = (IsNumberChar(cur) && IsNumberChar(nx)) || (cur == L'.' && IsDigit(nx)) ||
                        (IsDigit(cur) && nx == L'.') ||
                        ((cur == L'E' || cur == L'e') && i > 0 && IsDigit(rest[i - 1]) && (nx == L'+' || nx == L'-')) ||
                        ((cur == L'+' || cur == L'-') && i > 0 && (rest[i - 1] == L'E' || rest[i - 1] == L'e') &&
                         IsDigit(nx));
        if (!go) break;
      }
      token = rest.substr(0, i + 1);
      rest = rest.substr(i + 1);
      kind = TokKind::Number;
      if (!IsNumericText(token, false, true)) failed = true;
      return;
    }
    static const std::wstring kStops = L"() ,+-*/=<>!";
    // Stop characters inside quotes or square brackets do not end a name, so a[1+2] stays one
    // token.
    bool inQuote = false;
    int bracket = 0;
    size_t i = 0;
    for (; i < rest.size(); ++i) {
      const wchar_t ch = rest[i];
      if (ch == L'"') inQuote = !inQuote;
      else if (!inQuote && ch == L'[') ++bracket;
      else if (!inQuote && ch == L']') --bracket;
      else if (!inQuote && bracket <= 0 && kStops.find(ch) != std::wstring::npos) break;
    }
    // A "(" directly behind a name is taken with its matching ")", nested pairs included, so
    // F(a(b)) is one Name token. Without a match the token runs to the end of the text.
    if (i < rest.size() && rest[i] == L'(' && i > 0) {
      int depth = 0;
      for (; i < rest.size(); ++i) {
        if (rest[i] == L'(') ++depth;
        else if (rest[i] == L')' && --depth == 0) break;
      }
      if (i < rest.size()) ++i;
    }
    if (i > 0) {
      token = rest.substr(0, i);
      const bool blank = i < rest.size() && rest[i] == L' ';
      rest = rest.substr(blank ? i + 1 : i);
      kind = TokKind::Name;
      return;
    }
    // An operator: "+" is the only one the grammar knows.
    token = std::wstring(1, c);
    rest = rest.substr(1);
    kind = c == L'+' ? TokKind::Plus : TokKind::None;
  }

  // Skips one leading "+", so 1++2 gives 3, but a "+" before "(" fails here. Another operator
  // becomes its own text: in -5 the value is "-", and the 5 left over makes EvalConstExpr fail.
  ConstValue Primary() {
    ConstValue v;
    if (kind == TokKind::Plus) Next();
    if (kind == TokKind::None && !token.empty()) {
      v.text = token;
    } else if (kind == TokKind::Number) {
      v.isString = false;
      v.number = TextToNumber(token);
    } else if (kind == TokKind::Name) {
      // A name's value is text even when its constant was written as a number, so "+" joins it. An
      // unknown name and a constant with an empty value both come back empty, and both fail.
      v.text = reader.ResolveConstName(token);
      if (v.text.empty()) failed = true;
    } else if (kind == TokKind::String) {
      v.text = token;
    } else {
      failed = true;
    }
    Next();
    return v;
  }

  ConstValue Operand() {
    if (kind == TokKind::Paren && token == L"(") {
      // Each "(" adds a round of recursion through Sum, so the limit bounds the stack depth. The
      // early return can leave the count raised because failed already ends the parse.
      if (++parens > kMaxExprNesting) {
        failed = true;
        return ConstValue();
      }
      Next();
      ConstValue v = Sum();
      if (kind == TokKind::Paren && token == L")") Next();
      else failed = true;
      --parens;
      return v;
    }
    return Primary();
  }

  ConstValue Sum() {
    ConstValue v = Operand();
    while (!failed && kind == TokKind::Plus) {
      Next();
      const ConstValue r = Operand();
      // Works from left to right: 1 + 2 + "a" adds the numbers before joining, while "a" + 1 + 2
      // joins each number as text. AsText reads isString, so the flag may change only after the
      // join.
      if (v.isString || r.isString) {
        v.text = v.AsText() + r.AsText();
        v.isString = true;
      } else {
        v.number += r.number;
      }
    }
    return v;
  }
};

}  // namespace

std::wstring ExpandQuoteEscapes(std::wstring text) {
  // Each set is replaced only while its lead text is still there, in this order.
  static const struct {
    const wchar_t* lead;
    const wchar_t* marks[3];
  } kSets[] = {{L"<#_", {L"<#_DBL>", L"<#_CR>", L"<#_TAB>"}}, {L"<#", {L"<#DBL>", L"<#CR>", L"<#TAB>"}}};
  static const wchar_t* const kValues[3] = {L"\"", L"\r\n", L"\t"};
  for (const auto& set : kSets)
    for (int i = 0; i < 3 && text.find(set.lead) != std::wstring::npos; ++i)
      text = ReplaceAllText(text, set.marks[i], kValues[i], false);
  return text;
}

// The map holds indexes into the value list, so both must be emptied together.
void TReadTqvFile::Reset() {
  LoadConstNames.clear();
  LoadConstValues.clear();
}

// Expects a line that starts with a six-character keyword part, which is cut off unchecked. In
// "CONST = A = 5" the empty piece before the first "=" is dropped, leaving the name A and the
// value 5.
void TReadTqvFile::AddConst(const std::wstring& line) {
  std::wstring rest = line.substr(6);
  size_t eq = rest.find(L'=');
  // Empty pieces before the name are skipped.
  while (eq != std::wstring::npos && TrimText(rest.substr(0, eq)).empty()) {
    rest = rest.substr(eq + 1);
    eq = rest.find(L'=');
  }
  const std::wstring name = TrimText(rest.substr(0, eq));
  const std::wstring key = AsciiUpperCase(name);
  // The first definition of a name wins; later ones are ignored, whatever the case of their ASCII
  // letters.
  if (name.empty() || LoadConstNames.count(key)) return;
  LoadConstNames.emplace(key, int32_t(LoadConstValues.size()));
  // The flag is not looked at afterwards: a constant that cannot be evaluated is stored as its
  // unevaluated expression text.
  bool failed = false;
  LoadConstValues.push_back(EvalConstExpr(eq == std::wstring::npos ? std::wstring() : TrimText(rest.substr(eq + 1)), failed));
}

std::wstring TReadTqvFile::ResolveConstName(const std::wstring& name) const {
  // Folder names come before constants and need the prefix in capitals; when no folder is found,
  // the name is still looked up as a constant.
  if (name.starts_with(L"GET_")) {
    if (std::wstring folder = GetFolderName(name, RunningProgramPath()); !folder.empty()) return folder;
  }
  auto it = LoadConstNames.find(AsciiUpperCase(name));
  return it == LoadConstNames.end() ? std::wstring() : LoadConstValues[size_t(it->second)];
}

std::wstring TReadTqvFile::EvalConstExpr(const std::wstring& text, bool& failed) const {
  failed = false;
  if (text.empty()) return {};
  ConstParser p{*this, text, TokKind::None, {}, false};
  std::wstring result;
  try {
    p.Next();
    const ConstValue v = p.Sum();
    result = v.AsText();
    // Anything left behind the sum, as in 1 2, makes the whole expression fail.
    if (!p.token.empty() || !TrimText(p.rest).empty()) p.failed = true;
  } catch (...) {
    p.failed = true;
  }
  failed = p.failed;
  // On failure the caller gets its text back with the escape marks still unexpanded.
  return failed ? text : ExpandQuoteEscapes(result);
}

}  // namespace trova

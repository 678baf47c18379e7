// COM reference checks: member expressions (OBJ.A[i].B), property assignments and
// member calls. Only the object's name and the argument expressions are checked; the
// members themselves are the server's business.
#include <string>

#include "trova/common/tokens.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/check/checker_parts.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/services.h"
#include "trova/interp/eval/qualified_names.h"

namespace trova {
namespace {

bool HasDoubleDot(const std::wstring& text) {
  return PosOutsideQuotes(L"..", text, true, true) > 0;
}

}  // namespace

// Checks a comma-separated argument list and stops at the first empty argument.
void CheckComArgs(TUScript& s, const std::wstring& args, THensuFmt& scope) {
  std::wstring rest = args;
  Value ignored;
  while (!rest.empty() && !s.AbortFlag) {
    std::wstring arg = CutTopLevelPiece(rest, L',');
    if (arg.empty()) return;
    wchar_t delim = 0;
    std::wstring value = arg;
    const std::wstring before(Trimmed(CutTokenDelim(value, L"=", delim, false, true, true, true)));
    // For "Name = 5" only the 5 is checked, as the name is the server's. With nothing after the
    // "=" the whole argument is checked as an expression.
    if (delim == L'=' && !Trimmed(value).empty()) {
      if (before.empty())
        CheckFailure(Msg(L"A named argument has no name: ", L"名前付き引数に名前がありません: ") + arg);
      CheckExpr(s, Trimmed(value), scope, ignored);
    } else {
      CheckExpr(s, arg, scope, ignored);
    }
  }
}

void CheckComRef(TUScript& s, const std::wstring& text, THensuFmt& scope) {
  if (HasDoubleDot(text)) {
    CheckReport(s, L"SyntaxError-107", scope);
    return;
  }
  std::wstring rest = text;
  // A leading dot refers to the WITH target, whose text is put in front so that the rest is
  // resolved like any other reference.
  if (!rest.empty() && rest[0] == L'.') rest.insert(0, WithTargetText(scope));
  std::wstring first;
  ResolveQualifiedName(s, rest, scope, first);
  // The object's name is checked as a variable unless it is the WITH target's text.
  if (first != WithTargetText(scope)) CheckVarRef(s, first, scope);
  while (!rest.empty() && !s.AbortFlag) {
    const std::wstring member = CutTopLevelPiece(rest, L'.');
    if (member.empty()) return;
    const size_t open = FindTopLevel(member, L"[", true, true, false);
    // The size test keeps the length below from wrapping around when "[" is the last character.
    // For "A[i, 2]" open is 1 and the size 7, so four characters, "i, 2", are checked.
    if (open != kNotFound && member.size() > open + 1)
      CheckComArgs(s, member.substr(open + 1, member.size() - open - 2), scope);
  }
}

void CheckComPut(TUScript& s, const std::wstring& target, THensuFmt& scope) {
  std::wstring text(Trimmed(target));
  // CheckComRef looks for arguments only inside brackets, so "obj.Item(1)" is first turned into
  // "obj.Item[1]".
  if (!text.empty() && text.back() == L')') {
    text.back() = L']';
    const int open = PosOutsideQuotes(L"(", text, false, false);
    if (open > 0) text[static_cast<size_t>(open) - 1] = L'[';
  }
  if (!text.empty() && text.back() == L']') {
    CheckComRef(s, text, scope);
    return;
  }
  // Without an index the last member is left off: in "obj.A.B" the dot is at 6 and "obj.A" is
  // checked. For ".Value" the dot is at 1 and nothing is left to check.
  const int32_t dot = LastDotPos(text);
  if (dot > 1) CheckComRef(s, text.substr(0, static_cast<size_t>(dot) - 1), scope);
}

// Splits the text at the first "(" outside brackets and quotes, checks the path without its method
// name, then each argument. A call written without parentheses has an empty rest and passes with
// no arguments.
void CheckComCall(TUScript& s, const std::wstring& text, THensuFmt& scope) {
  std::wstring rest(Trimmed(text));
  if (!rest.empty() && rest[0] == L'.') rest.insert(0, WithTargetText(scope));
  const std::wstring path(Trimmed(CutToken(rest, L"(", false, false, true, true)));
  rest.assign(Trimmed(rest));
  if (!rest.empty()) {
    if (rest.back() != L')') {
      CheckReport(s, Msg(L"An OLE function isn't properly close", L"OLE関数が正しく閉じていません"), scope);
      return;
    }
    rest.pop_back();
  }
  if (HasDoubleDot(path)) {
    CheckReport(s, L"SyntaxError-108", scope);
    return;
  }
  const int32_t dot = LastDotPos(path);
  if (dot > 1) CheckComRef(s, path.substr(0, static_cast<size_t>(dot) - 1), scope);
  Value ignored;
  while (!rest.empty() && !s.AbortFlag) {
    std::wstring arg = CutTopLevelPiece(rest, L',');
    if (arg.empty()) return;
    // The VAR mark is no part of the expression and is removed before the check.
    if (arg.size() > 4 && arg.compare(0, 4, L"VAR ") == 0) arg.assign(Trimmed(std::wstring_view(arg).substr(4)));
    std::wstring value = arg;
    wchar_t delim = 0;
    // Only delim and the shortened value matter here; the name cut off is not used.
    CutTokenDelim(value, L"=", delim, false, true, true, true);
    if (delim == L'=' && !Trimmed(value).empty()) CheckExpr(s, Trimmed(value), scope, ignored);
    else CheckExpr(s, arg, scope, ignored);
  }
}

}  // namespace trova

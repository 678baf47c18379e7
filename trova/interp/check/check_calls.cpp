// Call checks: builtins (argument counts and the arguments they read as text), user
// FUNCTIONs and PROCEDUREs (arguments against the called header, array parameters),
// DEF_DLL functions, CALL of included scripts and undefined names.
#include <exception>
#include <string>

#include "trova/common/namemaps.h"
#include "trova/common/strconv.h"
#include "trova/common/tokens.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/check/check_builtin_args.h"
#include "trova/interp/check/checker_parts.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

// A builtin call is checked up to this many arguments; with more, the check ends there without
// judging the count.
constexpr int32_t kMaxCheckedArgs = 1000;

// The comparison is exact, so a name must arrive in upper case to match.
bool IsSystemArrayArgument(const std::wstring& name) {
  static const wchar_t* const kArrays[] = {L"EVENT_PRM", L"GETDIR_FILES", L"ALL_ITEM_LIST",
                                           L"ALL_WIN_ID", L"ALL_OLE_ITEM", L"ALL_IMG_X",
                                           L"ALL_IMG_Y"};
  for (const wchar_t* a : kArrays)
    if (name == a) return true;
  return false;
}

// The next parameter of a header cut at "(", "," or ")", empty pieces skipped and
// nothing respected; empty when the parameters are used up.
std::wstring NextHeaderParameter(std::wstring& params) {
  return std::wstring(Trimmed(CutToken(params, L"(,)", true, false, false, false)));
}

// The argument given for an array parameter (dims = the number of its "["); false
// when it was refused.
bool CheckArrayArgument(TUScript& s, const std::wstring& arg, int32_t dims, THensuFmt& scope) {
  if (PosOutsideQuotes(L"[]", arg, false, false) > 0) {
    CheckReport(s, L"SyntaxError-111", scope);
    return false;
  }
  // Without a "[" the position is npos and the whole argument is the name; "A[1]" gives "A".
  const size_t open = FindTopLevel(arg, L"[", true, true, false);
  const std::wstring name(Trimmed(std::wstring_view(arg).substr(0, open)));
  // A known variable is accepted whatever dims is; its own dimensions are not compared here.
  if ((scope.VarNames && scope.VarNames->IndexOf(name) >= 0) ||
      FindGlobalIndex(s, name, scope, kGlobalVariable) >= 0)
    return true;
  // Only a one-dimensional parameter also takes a system array, a whole hash table (with an index
  // it would be a single element) or a call such as F(x), whose expression is checked but not
  // whether it yields an array.
  if (dims == 1) {
    if (IsSystemArrayArgument(name)) return true;
    if (open == kNotFound && FindGlobalIndex(s, name, scope, kGlobalHashTable) >= 0) return true;
    const size_t paren = name.find(L'(');
    const size_t close = name.find(L')');
    if (paren != std::wstring::npos && paren >= 1 && close != std::wstring::npos && close >= 2) {
      Value ignored;
      CheckExpr(s, arg, scope, ignored);
      return true;
    }
  }
  CheckReport(s, L"SyntaxError-112", scope);
  return false;
}

// The arguments of a builtin call, by the builtin's rules.
void CheckBuiltinCall(TUScript& s, int32_t id, std::wstring args, THensuFmt& scope) {
  const std::wstring name = BuiltinName(id);
  int32_t count = 0;
  Value ignored;
  while (!args.empty()) {
    if (count == kMaxCheckedArgs) return;
    std::wstring arg = CutTopLevelPiece(args, L',');
    const int32_t position = count++;
    if (BuiltinArgReadAsText(id, position)) {
      if (arg.find(L'"') == std::wstring::npos) CheckExpr(s, arg, scope, ignored);
      continue;
    }
    // The second argument of TOKEN may be neither a reserved word, RESULT excepted, nor a global
    // constant or text block. If it passes, it still goes through the expression check below.
    if (name == L"TOKEN" && position == 1) {
      std::wstring message;
      if (arg != L"RESULT") CheckReservedWord(s, arg, message);
      if (!message.empty()) {
        CheckReport(s, message, scope);
        return;
      }
      if (FindGlobalIndex(s, arg, scope, kGlobalConst) >= 0 ||
          FindGlobalIndex(s, arg, scope, kGlobalTextBlock) >= 0) {
        CheckReport(s, InterpJapanese() ? arg + L":定数は使えません" : L"Constant cannot be used:" + arg,
                    scope);
        return;
      }
    } else if (name == L"SCKEY" && position >= 1 && arg.size() == 1) {
      arg.insert(0, L"VK_");  // a bare letter or digit names its key constant
    }
    // An empty argument is not checked, but it was counted above and so helps to reach the
    // minimum.
    if (!arg.empty()) CheckExpr(s, arg, scope, ignored);
    if (s.AbortFlag) return;
  }
  // Only the lower limit is tested; surplus arguments are not reported here.
  if (count < BuiltinMinimumArgs(id))
    CheckReport(s, InterpJapanese() ? name + L"：引数が足りません" : L"Argument is lacking:" + name, scope);
}

}  // namespace

// Resolves the called name in a fixed order: a procedure of the script, then a builtin, then a COM
// member, and, once the arguments are checked, a DLL function. A script procedure therefore wins
// over a builtin of the same name. With threadFlag or callFlag set only a script procedure will
// do.
void ChkKB_Call(TUScript& s, const std::wstring& text, THensuFmt& scope, bool threadFlag,
                bool callFlag) {
  try {
    // Kept whole because args is cut up below, while the COM check and the final parenthesis test
    // need the full text.
    const std::wstring given(Trimmed(text));
    std::wstring args = given;
    // "F(1, 2)" leaves name "F" and args "1, 2)", whose last character must then be the closing
    // parenthesis.
    const std::wstring name = CutAtChar(args, L'(', false);
    if (!args.empty()) {
      if (args.back() != L')') {
        CheckReport(s, Msg(L"Function isn't properly close", L"関数が正しく閉じていません"), scope);
        return;
      }
      args.pop_back();
    }
    std::wstring module = scope.ModuleName;
    int32_t kind = 0;
    const int32_t header =
        FindProcedure(s, name, kProcFunction | kProcProcedure, kind, scope, module, callFlag);
    if (header < 0 && !threadFlag && !callFlag) {
      // A named local, because the view taken from it below must not outlive its text.
      // "GLOBAL.COPY" is looked up as "COPY".
      const std::wstring upper = AsciiUpperCase(name);
      const std::wstring_view builtin =
          upper.compare(0, 7, L"GLOBAL.") == 0 ? std::wstring_view(upper).substr(7) : std::wstring_view(upper);
      const int32_t id = s.BuiltinNames->IndexOf(builtin);
      if (id >= 0 && id < kBuiltinCount) {
        CheckBuiltinCall(s, id, args, scope);
        return;
      }
      // A dotted name that belongs to no module is taken for an object's member; a module's member
      // goes on to the procedure checks.
      if (HasTopLevel(name, L'.') && !IsModuleMember(s, name, scope)) {
        CheckComCall(s, given, scope);
        return;
      }
    }
    // Stays empty when no procedure was found; each argument then has no array parameter and is
    // checked as a plain expression.
    std::wstring params;
    if (header >= 0 && header < static_cast<int32_t>(s.PreparedLines.size())) {
      params = s.PreparedLines[header];
      CutAtChar(params, L'(', false);
    }
    int32_t count = 0;
    Value ignored;
    while (!Trimmed(args).empty() && !s.AbortFlag) {
      const std::wstring arg = CutTopLevelPiece(args, L',');
      if (arg.empty()) {
        CheckReport(s, L"SyntaxError-110", scope);
        return;
      }
      // With callFlag the arguments are counted but not checked.
      if (!callFlag) {
        const std::wstring param = NextHeaderParameter(params);
        // A parameter "m[][]" gives 2 and needs an array; 0 means an ordinary value. An argument
        // beyond the header's list also gets 0, and ChkKB_Main reports the wrong count.
        const int32_t dims = CountTopLevelChar(L'[', param, false, false);
        if (dims == 0) CheckExpr(s, arg, scope, ignored);
        else if (!CheckArrayArgument(s, arg, dims, scope)) return;
      }
      ++count;
    }
    if (header >= 0) {
      // Passes the index of the last argument, so a call without arguments passes -1 and
      // ChkKB_Main adds the one back.
      ChkKB_Main(s, name, scope, callFlag, count - 1, header);
      return;
    }
    // A DLL function is accepted by name; its argument count is not compared here.
    if (!threadFlag && !callFlag && FindGlobalIndex(s, name, scope, kGlobalDllFunc) >= 0) return;
    if (given.find(L'(') == std::wstring::npos || given.find(L')') == std::wstring::npos) {
      CheckReport(s, callFlag ? L"System Error: Don't CALL" : L"SyntaxError-113", scope);
      return;
    }
    // Once an error of this check is shown, a procedure lookup finds nothing: no second
    // report follows the first one.
    CheckReport(s, InterpJapanese() ? L"関数: " + name + L" がありません" : L"It is not here: " + name, scope);
  } catch (const std::exception& e) {
    CheckReport(s, L"ChkKB_Call:" + RaisedMessage(e), scope);
  }
}

// Walks the parameters of the called header, declaring each in a scope of its own so that the
// caller's scope gains no names, and compares the argument count once the list is used up. Errors
// in the header are reported with that scope, a wrong count with the caller's.
void ChkKB_Main(TUScript& s, const std::wstring& name, THensuFmt& scope, bool callFlag,
                int32_t lastIndex, int32_t headerLine) {
  if (callFlag) return;
  try {
    THensuFmt header;
    header.VarNames = std::make_unique<TUHashedStrList>(true);
    s.CurrentLoadLine = L"関数：" + name;
    const int32_t argumentCount = lastIndex + 1;
    // A header line out of range raises here and is reported by the handler below.
    std::wstring params = s.PreparedLines.at(static_cast<size_t>(headerLine));
    CutAtChar(params, L'(', false);
    int32_t read = 0;
    int32_t firstDefault = -1;
    Value ignored;
    for (;;) {
      wchar_t delim = 0;
      // Empty pieces are not skipped, since an empty one marks the end: "a, b)" gives "a", "b" and
      // then nothing, with read at 2. Quotes are respected, so a default text may hold a comma.
      std::wstring param(Trimmed(CutTokenDelim(params, L"(,)", delim, false, false, false, true)));
      if (param.empty()) {
        s.CurrentLoadLine.clear();
        // Without defaults the count must match exactly. For (a, b = 1, c = 2) firstDefault is 1
        // and read is 3, so one to three arguments fit.
        const bool fits = firstDefault < 0 ? argumentCount == read
                                           : firstDefault <= argumentCount && argumentCount <= read;
        if (!fits) {
          CheckReport(s,
                      headerLine == 0 ? L"Don't call " + name
                      : InterpJapanese() ? L"関数: " + name + L" 引数の数が合いません"
                                         : L"The number of the argument isn't suitable: " + name,
                      scope);
        }
        return;
      }
      if (param.size() > 4 && param.compare(0, 4, L"VAR ") == 0) {
        param.assign(Trimmed(std::wstring_view(param).substr(4, 99)));
        // A VAR parameter may not have a default value.
        if (PosOutsideQuotes(L"=", param, false, false) >= 2) {
          CheckReport(s, L"SyntaxError-120", header);
          return;
        }
      }
      const int eq = PosOutsideQuotes(L"=", param, false, false);
      // The position is 1-based: in "b = 1" it is 3, so the default starts at offset 3 and the
      // name is the first two characters, trimmed.
      if (eq >= 2) {
        CheckExpr(s, Trimmed(std::wstring_view(param).substr(static_cast<size_t>(eq))), header, ignored);
        param.assign(Trimmed(std::wstring_view(param).substr(0, static_cast<size_t>(eq) - 1)));
        if (firstDefault < 0) firstDefault = read;
      } else if (firstDefault >= 0) {
        // After the first default each later parameter needs one too, so (a = 1, b) is refused.
        CheckReport(s, L"SyntaxError-121", header);
        return;
      }
      // Declared only after its default was checked, so a default can use the parameters before it
      // but does not find its own name in this scope.
      CheckDeclare(s, header, param, true);
      ++read;
    }
  } catch (const std::exception& e) {
    CheckReport(s, L"ChkKB_Main:" + RaisedMessage(e), scope);
  }
}

}  // namespace trova

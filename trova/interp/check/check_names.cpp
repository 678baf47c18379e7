// Name checks: DIM and HASHTBL lines, declarations in the check scope, index lists,
// assignment targets and names met in expressions. The check scope records each
// declared name with as many bounds as indexes were written (all 0).
#include <exception>
#include <string>

#include "trova/common/namemaps.h"
#include "trova/common/text_routines.h"
#include "trova/common/tokens.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/check/checker_parts.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/predefined_names.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

std::wstring NotDefined(const std::wstring& name) {
  return InterpJapanese() ? L"変数: " + name + L" が定義されていません" : L"It isn't defined: " + name;
}

std::wstring NotReachable(const std::wstring& name) {
  return InterpJapanese() ? L"変数: " + name + L" は参照できません" : L"It isn't defined: " + name;
}

// Gives -1 both for an unknown name and for a scope without a name list, so callers need only one
// test.
int32_t LocalIndex(const THensuFmt& scope, const std::wstring& name) {
  return scope.VarNames ? scope.VarNames->IndexOf(name) : -1;
}

// A module-private global (stored as MODULE.NAME) seen from code outside its module.
bool OutsideItsModule(const THensuFmt& scope, const std::wstring& storedName) {
  // Code with an empty ModuleName belongs to no module, so every private global counts as foreign
  // to it.
  if (scope.ModuleName.empty()) return true;
  // The length test comes first so that the character after the prefix exists. With ModuleName AB,
  // the stored name AB.X passes all three tests and counts as inside, while ABC.X fails because a
  // C stands where the dot is required.
  return storedName.size() <= scope.ModuleName.size() ||
         storedName.compare(0, scope.ModuleName.size(), scope.ModuleName) != 0 ||
         storedName[scope.ModuleName.size()] != L'.';
}

bool PrivateElsewhere(const std::vector<uint8_t>& privateFlags, const TUHashedStrList* names,
                      int32_t index, const THensuFmt& scope) {
  // An index beyond the flag list counts as public. Once the flag is set, a missing name list or
  // an index beyond it counts as private elsewhere, because the owning module can't be read from
  // the stored name.
  if (index < 0 || static_cast<size_t>(index) >= privateFlags.size() || !privateFlags[index]) return false;
  return names == nullptr || index >= names->Count() || OutsideItsModule(scope, names->Names(index));
}

bool IsSystemArray(const std::wstring& name) {
  static const wchar_t* const kArrays[] = {L"EVENT_ID", L"EVENT_PRM", L"HOTKEY_VK", L"HOTKEY_MOD",
                                           L"GETDIR_FILES", L"ALL_ITEM_LIST", L"ALL_WIN_ID",
                                           L"ALL_OLE_ITEM", L"ALL_IMG_X", L"ALL_IMG_Y"};
  for (const wchar_t* a : kArrays)
    if (name == a) return true;
  return false;
}

// Names the run answers without a declaration (TRUE and FALSE, predefined constants
// and numbers, GET_ names and the fixed special names).
bool IsPredefinedName(TUScript& s, const std::wstring& written) {
  static const wchar_t* const kFixed[] = {
      L"TRUE",       L"FALSE",      L"COM_ERR_FLG", L"G_IMG_X",    L"G_IMG_Y",    L"NULL",
      L"NOTHING",    L"EMPTY",      L"TRY_ERRMSG",  L"TRY_ERRLINE", L"G_TIME_YY", L"G_TIME_MM",
      L"G_TIME_DD",  L"G_TIME_HH",  L"G_TIME_NN",   L"G_TIME_SS",  L"G_TIME_ZZ",  L"G_TIME_WW",
      L"G_TIME_YY4", L"G_TIME_YY2", L"G_TIME_MM2",  L"G_TIME_DD2", L"G_TIME_HH2", L"G_TIME_NN2",
      L"G_TIME_SS2", L"G_TIME_ZZ2"};
  for (const wchar_t* f : kFixed)
    if (written == f) return true;
  if (PredefinedNumber(s, written) != kNotPredefined) return true;
  return !GetFolderOrSpecialName(s, written).empty();
}

// The HASH_REMOVEALL assignment (H = HASH_REMOVEALL) of the current line.
bool IsRemoveAll(const THensuFmt& scope, int32_t indexCount) {
  // With no index on the target, the first equals sign of the line can't be one written inside a
  // bracketed key.
  if (indexCount != 0 || scope.Lines == nullptr) return false;
  const std::wstring& line = scope.Lines[scope.ProgramCounter];
  const size_t eq = line.find(L'=');
  return eq != std::wstring::npos && Trimmed(std::wstring_view(line).substr(eq + 1)) == L"HASH_REMOVEALL";
}

std::wstring WithoutBlanks(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text)
    if (c != L' ') out.push_back(c);
  return out;
}

// The search resumes behind the inserted text, so one pass doesn't revisit its own result: "["
// followed by two blanks still keeps one of them. CheckDim therefore repeats the call until no
// such blank is left.
void ReplaceAllInPlace(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  for (size_t p = text.find(from); p != std::wstring::npos; p = text.find(from, p + to.size()))
    text.replace(p, from.size(), to);
}

}  // namespace

// The closing bracket is dropped, the name is cut off at the first opening one, and inner "]["
// pairs become commas. A[1][2] thus gives the name A and the list 1,2, which counts as two
// indexes, the same as A[1,2].
int32_t ChkKB_hjgnbukai(TUScript& s, std::wstring& text, THensuFmt& scope) {
  try {
    if (text.empty()) {
      CheckReport(s, L"SyntaxError-75", scope);
      return 0;
    }
    if (text.back() != L']') return 0;
    std::wstring indexes = text.substr(0, text.size() - 1);
    std::wstring name = CutAtChar(indexes, L'[', false);
    indexes = ReplaceOutsideQuotes(indexes, L"][", L",");
    int32_t count = 0;
    Value ignored;
    while (!indexes.empty()) {
      const std::wstring piece(Trimmed(CutToken(indexes, L",", true, true, true, true)));
      if (piece.empty()) break;
      CheckExpr(s, piece, scope, ignored);
      ++count;
    }
    // The caller's text changes only after every index has been processed. If one of them throws,
    // the handler returns 0 and the text still carries its brackets.
    text.swap(name);
    return count;
  } catch (const std::exception& e) {
    CheckReport(s, L"ChkKB_hjgnbukai:" + RaisedMessage(e), scope);
    return 0;
  }
}

// Looks in the current scope, the constants and the text blocks. Global variables are not
// consulted, so a local declaration may carry the same name as one of them. A reserved word ends
// the check early, which gives one report per name.
void CheckDeclaredTwice(TUScript& s, const std::wstring& name, THensuFmt& scope) {
  std::wstring message;
  CheckReservedWord(s, name, message);
  if (!message.empty()) {
    CheckReport(s, message, scope);
    return;
  }
  if (LocalIndex(scope, name) >= 0 || s.ConstNames->IndexOf(name) >= 0 ||
      s.TextBlockNames->IndexOf(name) >= 0)
    CheckReport(s, InterpJapanese() ? L"変数: " + name + L" は既に定義されています"
                                    : L"It has already been defined: " + name,
                scope);
}

void CheckDeclare(TUScript& s, THensuFmt& scope, const std::wstring& declaration, bool keep) {
  std::wstring rest = declaration;
  // If the first piece differs from the whole declaration, a delimiter has cut it, and the name is
  // refused before anything is recorded.
  if (CutToken(rest, L" ,+-*/=<>()!?", true, false, true, false) != declaration) {
    CheckReport(s, Msg(L"variable name which is not right: ", L"正しくない変数名です: ") + declaration,
                scope);
    return;
  }
  std::wstring name = declaration;
  const int32_t bounds = ChkKB_hjgnbukai(s, name, scope);
  // A known name is skipped without a report. Callers that must report duplicates run
  // CheckDeclaredTwice first, since afterwards the name would always be found.
  if (LocalIndex(scope, name) >= 0) return;
  // VarNames, VarValues, VarBounds and VarCount grow together, because the index found in VarNames
  // is used for the other lists too. Adding to one alone would shift every later variable.
  scope.VarNames->Add(name);
  scope.VarValues.emplace_back(1);
  scope.VarBounds.emplace_back(static_cast<size_t>(bounds), 0);
  ++scope.VarCount;
  // The new entry starts as 0, meaning no hash table; CheckHashtbl sets it to 1 afterwards. With
  // keep set the flags may be shorter than the name list, so readers compare the index with their
  // size first.
  if (!keep) s.CheckVarFlags.resize(static_cast<size_t>(scope.VarCount), 0);
}

void CheckDim(TUScript& s, THensuFmt& scope) {
  std::wstring rest = scope.Lines[scope.ProgramCounter];
  Value ignored;
  while (!Trimmed(rest).empty() && !s.AbortFlag) {
    wchar_t delim = 0;
    // The delimiter decides the form. In "A = 1, B" the first cut yields A with an equals sign,
    // the value 1 is then taken up to the comma, and B is left for the next round.
    std::wstring declaration(Trimmed(CutTokenDelim(rest, L",=", delim, false, true, true, true)));
    if (delim == L'=') {
      if (Trimmed(rest).empty()) {
        CheckReport(s, L"SyntaxError-71", scope);
        return;
      }
      CheckDeclaredTwice(s, std::wstring(Trimmed(declaration.substr(0, declaration.find(L'[')))), scope);
      if (s.AbortFlag) return;
      while (declaration.find(L"[ ") != std::wstring::npos) ReplaceAllInPlace(declaration, L"[ ", L"[");
      // Empty brackets would count as no index at all, so they get a 0: A[] = 1,2 is declared as
      // A[0] and recorded with one bound.
      ReplaceAllInPlace(declaration, L"[]", L"[0]");
      CheckDeclare(s, scope, declaration, false);
      if (declaration.find(L'[') != std::wstring::npos) {
        // An array takes every further item of the line as an initial value.
        while (!s.AbortFlag) {
          // An empty item ends the loop only when nothing is left of the line. In 1,,3 the gap is
          // skipped and 3 is still checked.
          const std::wstring item = CutTopLevelPiece(rest, L',');
          if (item.empty() && Trimmed(rest).empty()) break;
          if (!item.empty()) CheckExpr(s, item, scope, ignored);
        }
      } else {
        // A plain variable takes a single value, so whatever follows the comma is read as the next
        // declaration.
        const std::wstring item = CutTopLevelPiece(rest, L',');
        if (!item.empty()) CheckExpr(s, item, scope, ignored);
      }
      continue;
    }
    // Without initial values there is nothing to take the size from, so empty brackets are an
    // error here. Blanks are removed for this test only, which makes "[ ]" count as empty too.
    if (WithoutBlanks(declaration).find(L"[]") != std::wstring::npos) {
      CheckReport(s, L"SyntaxError-70", scope);
      return;
    }
    CheckDeclaredTwice(s, std::wstring(Trimmed(declaration.substr(0, declaration.find(L'[')))), scope);
    if (s.AbortFlag) return;
    CheckDeclare(s, scope, declaration, false);
  }
}

void CheckHashtbl(TUScript& s, THensuFmt& scope) {
  std::wstring rest = scope.Lines[scope.ProgramCounter];
  if (rest.find_first_of(L"[]") != std::wstring::npos) {
    CheckReport(s, L"SyntaxError-73", scope);
    return;
  }
  while (!Trimmed(rest).empty() && !s.AbortFlag) {
    wchar_t delim = 0;
    const std::wstring name(Trimmed(CutTokenDelim(rest, L",=", delim, false, true, true, true)));
    if (delim == L'=') CutTopLevelPiece(rest, L',');  // the options are not checked
    CheckDeclaredTwice(s, name, scope);
    if (s.AbortFlag) return;
    CheckDeclare(s, scope, name, false);
    const int32_t vi = LocalIndex(scope, name);
    // The flag makes CheckAssignTarget ask for exactly one index. The index test covers a name
    // that CheckDeclare refused and never added.
    if (vi >= 0 && static_cast<size_t>(vi) < s.CheckVarFlags.size()) s.CheckVarFlags[vi] = 1;
  }
}

// The first place that knows the name decides: local scope, global variables, global hash tables,
// then constants and text blocks. Only a name found in none of them is tested as a reserved word
// and, if allowed, declared on the spot.
void CheckAssignTarget(TUScript& s, const std::wstring& target, THensuFmt& scope) {
  if (!target.empty() && target[0] >= L'0' && target[0] <= L'9') {
    CheckReport(s, L"SyntaxError-76", scope);
    return;
  }
  std::wstring name = target;
  const int32_t n = ChkKB_hjgnbukai(s, name, scope);
  const bool removeAll = IsRemoveAll(scope, n);
  const int32_t vi = LocalIndex(scope, name);
  if (vi >= 0) {
    const bool hash = static_cast<size_t>(vi) < s.CheckVarFlags.size() && s.CheckVarFlags[vi];
    // For a local hash table H, H[k] = 1 has one index and passes, while H = 5 has none and is
    // reported unless the right side is HASH_REMOVEALL.
    if (hash && n != 1 && !removeAll) CheckReport(s, L"SyntaxError-77", scope);
    return;
  }
  const int32_t gi = FindGlobalIndex(s, name, scope, kGlobalVariable);
  if (gi >= 0) {
    if (PrivateElsewhere(s.ModulePrivateVars, s.GlobalScope.VarNames.get(), gi, scope))
      CheckReport(s, NotReachable(name), scope);
    return;
  }
  const int32_t gh = FindGlobalIndex(s, name, scope, kGlobalHashTable);
  if (gh >= 0) {
    if (PrivateElsewhere(s.ModulePrivateHashes, s.GlobalScope.HashNames.get(), gh, scope))
      CheckReport(s, NotReachable(name), scope);
    else if (n > 1 || (n == 0 && !removeAll))
      CheckReport(s, L"SyntaxError-78", scope);
    return;
  }
  if (FindGlobalIndex(s, name, scope, kGlobalConst) >= 0 ||
      FindGlobalIndex(s, name, scope, kGlobalTextBlock) >= 0) {
    CheckReport(s, Msg(L"Constant can not be assigned a value", L"定数には値を代入できません"), scope);
    return;
  }
  std::wstring message;
  CheckReservedWord(s, name, message);
  if (!message.empty()) {
    CheckReport(s, message, scope);
    return;
  }
  // Without the Explicit option an assignment declares its variable. The target is passed with its
  // brackets, so A[3] = 1 records A with one bound and its index goes through CheckExpr a second
  // time. A name with a dot is never declared this way.
  if (!s.OptionFlags.Explicit && name.find(L'.') == std::wstring::npos) {
    CheckDeclare(s, scope, target, false);
    return;
  }
  CheckReport(s, NotDefined(name), scope);
}

void CheckVarRef(TUScript& s, const std::wstring& name, THensuFmt& scope) {
  std::wstring bare = name;
  const int32_t n = ChkKB_hjgnbukai(s, bare, scope);
  CheckIndexedVarRef(s, name, bare, n, scope);
}

void CheckIndexedVarRef(TUScript& s, const std::wstring& name, const std::wstring& bare, int32_t n,
                        THensuFmt& scope) {
  // A local name is accepted with any number of indexes, even when it is a hash table.
  if (LocalIndex(scope, bare) >= 0) return;
  const int32_t gi = FindGlobalIndex(s, bare, scope, kGlobalVariable);
  if (gi >= 0) {
    if (PrivateElsewhere(s.ModulePrivateVars, s.GlobalScope.VarNames.get(), gi, scope))
      CheckReport(s, NotReachable(bare), scope);
    return;
  }
  const int32_t gh = FindGlobalIndex(s, bare, scope, kGlobalHashTable);
  if (gh >= 0) {
    // Reading a global hash table allows up to two indexes, whereas CheckAssignTarget allows only
    // one.
    if (PrivateElsewhere(s.ModulePrivateHashes, s.GlobalScope.HashNames.get(), gh, scope))
      CheckReport(s, NotReachable(bare), scope);
    else if (n > 2)
      CheckReport(s, L"SyntaxError-79", scope);
    return;
  }
  // Predefined names are compared as written, indexes included, but system arrays by the bare
  // name. EVENT_ID[0] is therefore recognised through EVENT_ID.
  if (FindGlobalIndex(s, bare, scope, kGlobalConst) >= 0 ||
      FindGlobalIndex(s, bare, scope, kGlobalTextBlock) >= 0 || IsPredefinedName(s, name) ||
      IsSystemArray(bare))
    return;
  // Brackets remain in the bare name when the index list could not be split off, as in "A[1"
  // without its end. The message then points at the brackets instead of calling the name
  // undefined.
  if (bare.find_first_of(L"[]") != std::wstring::npos)
    CheckReport(s, Msg(L"SyntaxError of [ ]", L"[ ]内の構文が間違っています"), scope);
  else if (bare.find(L'(') != std::wstring::npos)
    CheckReport(s, L"SyntaxError-80", scope);
  else
    CheckReport(s, NotDefined(bare), scope);
}

}  // namespace trova

/*
 * Turns declaration text into variables, arrays, hash tables, constants and text blocks of a
 * scope. A declarator is cut at top level, its bracketed indexes are evaluated into a
 * TIndexValues, and the resulting highest indexes size the new value storage. VarNames gives a
 * variable its number, and VarValues and VarBounds are read by that same number, so names and
 * storage must grow together. Wrong sizes travel as ScriptRaise; the statement-level functions
 * catch it and turn it into a script error or a message for their caller. Names shared by all
 * procedures live in GlobalScope and are checked against each other before they are added.
 */
#include "trova/interp/eval/declarations.h"

#include <cmath>

#include "trova/common/namemaps.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/scope_lock.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/eval/predefined_names.h"
#include "trova/interp/eval/variables.h"
#include "trova/interp/host/error_report.h"

namespace trova {

// Cuts the indexes off text, leaving the bare name in it, and evaluates them in order: "A[1,2]"
// leaves "A" and returns 2. Text that doesn't end in a bracket is left untouched and returns 0. A
// failed index only sets indexes.failed; the others are still evaluated and the count still covers
// it, so callers must look at the flag before using the values.
int32_t SplitIndexes(TUScript& s, std::wstring& text, TIndexValues& indexes,
                     THensuFmt& scope) {
  indexes.count = 0;
  indexes.failed = false;
  if (text.empty() || text.back() != L']') return 0;
  // The last bracket is dropped here, so "A[1][2]" hands "1][2" to JoinIndexBrackets and "A[1,2]"
  // hands it "1,2".
  const std::wstring_view body = std::wstring_view(text).substr(0, text.size() - 1);
  const size_t open = body.find(L'[');
  if (open == std::wstring_view::npos) {
    text.assign(Trimmed(body));
    return 0;
  }
  std::wstring name(Trimmed(body.substr(0, open)));
  int32_t pieces = 0;
  ForEachIndexPiece(JoinIndexBrackets(body.substr(open + 1)), [&](std::wstring_view piece) {
    // Pieces past the limit are counted but not evaluated, since indexes.v has no room for them;
    // the count then leads to the error below.
    if (pieces < kMaxIndexes) {
      bool failed = false;
      EvalExpr(s, piece, scope, indexes.v[pieces], false, failed);
      if (failed) indexes.failed = true;
    }
    ++pieces;
  });
  // text changes only now because body is a view into it.
  text.swap(name);
  if (pieces > kMaxIndexes) {
    ScriptError(s, L"hjgnbukai:" + std::wstring(Msg(L"More than 16 indexes", L"インデックスが16を超えています")),
                scope, false, false);
    return 0;
  }
  indexes.count = pieces;
  return pieces;
}

// Gives the indexes as texts, at most highestIndex + 1 of them: three indexes with highestIndex 1
// keep two, and -1 keeps none. One failed index turns every kept text into the null marker,
// because the flag doesn't tell which one failed.
int32_t hjgnbukai(TUScript& s, std::wstring& text, std::vector<std::wstring>& indexTexts,
                  THensuFmt& scope, int32_t highestIndex) {
  TIndexValues values;
  const int32_t n = SplitIndexes(s, text, values, scope);
  const int32_t kept = std::min<int32_t>(n, highestIndex + 1);
  indexTexts.assign(kept, std::wstring());
  for (int32_t i = 0; i < kept; ++i)
    indexTexts[i] = values.failed ? std::wstring(kNullMarker) : IndexToText(values.v[i]);
  return kept;
}

// ints always ends up with count entries: positions without a text stay 0, and texts past count
// are ignored.
void IndexStrsToInts(int32_t count, const std::vector<std::wstring>& texts,
                     std::vector<int32_t>& ints) {
  ints.assign(count, 0);
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(texts.size()); ++i)
    ints[i] = IndexTextToInt(texts[i]);
}

namespace {

std::wstring VariableName(const THensuFmt& scope, int32_t varIndex) {
  return scope.VarNames ? scope.VarNames->Names(varIndex) : std::wstring();
}

}  // namespace

// Maps one index per dimension to a position in the value storage, the last index running fastest.
// Bounds are highest indexes, so bounds {2,3} mean 3 by 4 elements, and indexes {1,2} give 1*4 + 2
// = 6. No indexes means position 0. Returns -1 without an error text for more indexes than
// dimensions or for PARAM_STR out of range, and kNoValue with error filled for other names out of
// range.
int32_t FlatIndexOf(const THensuFmt& scope, int32_t varIndex, const int32_t* ints,
                    int32_t count, std::wstring& error) {
  if (count == 0) return 0;
  const std::vector<int32_t>& bounds = scope.VarBounds[varIndex];
  for (int32_t d = 0; d < count; ++d) {
    if (d >= static_cast<int32_t>(bounds.size())) return -1;
    if (ints[d] < 0 || ints[d] > bounds[d]) {
      const std::wstring name = VariableName(scope, varIndex);
      if (name == L"PARAM_STR") return -1;
      error = InterpJapanese() ? L"変数: " + name + L" 配列をオーバーしてます"
                               : L"It exceeded array: " + name;
      return kNoValue;
    }
  }
  int64_t flat = 0;
  for (int32_t d = 0; d < count; ++d) {
    int64_t stride = 1;
    // The stride spans just the indexes given: a single index 1 into bounds {2,3} gives 1, not 4.
    for (int32_t e = d + 1; e < count; ++e) stride *= int64_t(bounds[e]) + 1;
    flat += int64_t(ints[d]) * stride;
  }
  return static_cast<int32_t>(flat);
}

// Reports through ScriptError what FlatIndexOf only describes. The returned position can still be
// negative without a report, so it must be tested before use.
int32_t FlatIndex(TUScript& s, THensuFmt& scope, int32_t varIndex, const int32_t* ints,
                  int32_t count) {
  std::wstring error;
  const int32_t flat = FlatIndexOf(scope, varIndex, ints, count, error);
  if (!error.empty()) ScriptError(s, error, scope, false, true);
  return flat;
}

namespace {

[[noreturn]] void WrongSize(const std::wstring& name) {
  throw ScriptRaise(Msg(L"Size of the array is wrong: ", L"配列のサイズが間違っています: ") +
                    name);
}

// A scope's name list is made at its first declaration; code that only reads a scope has to allow
// for a null VarNames.
void EnsureVarNames(THensuFmt& scope) {
  if (!scope.VarNames) scope.VarNames = std::make_unique<TUHashedStrList>(true);
}

}  // namespace

// Adds without looking the name up and without taking the guard, so the caller must already know
// that the name isn't in the scope. The number from Add goes straight to AppendScalarVariable to
// keep names and storage in step.
int32_t DeclareAbsentLocal(THensuFmt& scope, const std::wstring& name) {
  EnsureVarNames(scope);
  const int32_t vi = scope.VarNames->Add(name);
  AppendScalarVariable(scope, vi);
  return vi;
}

// Declaring a name again is harmless: its number is returned, and its value and bounds stay as
// they were, even if it is an array. Look-up and append happen under one guard, so the number
// found and the storage match.
int32_t DeclareScalar(TUScript& s, THensuFmt& scope, const std::wstring& name) {
  GlobalScopeGuard guard(s, scope);
  EnsureVarNames(scope);
  if (const int32_t vi = scope.VarNames->IndexOf(name); vi >= 0) return vi;
  const int32_t vi = scope.VarNames->Add(name);
  AppendScalarVariable(scope, vi);
  return vi;
}

// Throws ScriptRaise for a wrong index or size, so callers need a handler. A name without indexes
// ends in DeclareScalar on either path.
void DeclareArray(TUScript& s, THensuFmt& scope, const std::wstring& declarator) {
  // A plain name as written: nothing to cut, no copy.
  if (declarator.find_first_of(L"[]") == std::wstring::npos && Trimmed(declarator).size() == declarator.size())
    return void(DeclareScalar(s, scope, declarator));
  std::wstring name = declarator;
  TIndexValues indexes;
  const int32_t n = SplitIndexes(s, name, indexes, scope);
  if (n == 0) name.assign(Trimmed(name));
  DeclareWithIndexes(s, scope, name, indexes);
}

// Each index is the highest one of its dimension: A[2] makes 3 elements and A[2,3] makes 3 * 4 =
// 12. An index of -1 is allowed and makes an empty array, which ArrayAppend relies on; -2 and
// below are a wrong size.
void DeclareWithIndexes(TUScript& s, THensuFmt& scope, const std::wstring& name, const TIndexValues& indexes) {
  const int32_t n = indexes.count;
  int32_t bounds[kMaxIndexes];
  int64_t elements = 1;
  for (int32_t i = 0; i < n; ++i) {
    if (indexes.failed) throw ScriptRaise(Msg(L"Index of the array is wrong", L"配列のインデックスが間違っています"));
    bounds[i] = IndexToInt(indexes.v[i]);
    if (bounds[i] < -1) WrongSize(name);
    elements *= int64_t(bounds[i]) + 1;
    // Tested inside the loop, so that a product already too large is never multiplied by the next
    // dimension.
    if (elements > kMaxArrayElements) WrongSize(name);
  }
  if (n == 0) return void(DeclareScalar(s, scope, name));
  // Taken after the last check that can throw, so a refused declaration leaves the scope as it
  // was.
  GlobalScopeGuard guard(s, scope);
  EnsureVarNames(scope);
  const int32_t vi = scope.VarNames->IndexOf(name);
  if (vi < 0) {
    AppendVariable(scope, scope.VarNames->Add(name), static_cast<size_t>(elements), bounds, size_t(n));
    return;
  }
  // Redeclaring keeps the old values at their flat positions, not at their indexes. From A[2] to
  // A[4] the first three stay in place, but from A[1,1] to A[1,2] the value of [1,0], at flat
  // position 2, is then found at [0,2].
  scope.VarValues[vi].resize(static_cast<size_t>(elements));
  scope.VarBounds[vi].assign(bounds, bounds + n);
}

// An empty message means the name is free. The comparison is letter for letter, so only the
// spelling in kFixed matches.
void CheckReservedWord(TUScript& s, const std::wstring& name, std::wstring& message) {
  static const wchar_t* const kFixed[] = {
      L"COM_ERR_FLG", L"G_IMG_X",    L"G_IMG_Y",    L"AND",        L"OR",
      L"XOR",         L"MOD",        L"NULL",       L"NOTHING",    L"EMPTY",
      L"TRUE",        L"FALSE",      L"RESULT",     L"TRY_ERRMSG", L"TRY_ERRLINE",
      L"G_TIME_YY",   L"G_TIME_MM",  L"G_TIME_DD",  L"G_TIME_HH",  L"G_TIME_NN",
      L"G_TIME_SS",   L"G_TIME_ZZ",  L"G_TIME_WW",  L"G_TIME_YY4", L"G_TIME_YY2",
      L"G_TIME_MM2",  L"G_TIME_DD2", L"G_TIME_HH2", L"G_TIME_NN2", L"G_TIME_SS2",
      L"G_TIME_ZZ2"};
  message.clear();
  bool reserved = PredefinedNumber(s, name) != kNotPredefined ||
                  !GetFolderOrSpecialName(s, name).empty();
  for (const wchar_t* w : kFixed)
    if (!reserved && name == w) reserved = true;
  if (reserved)
    message = InterpJapanese() ? name + L" は予約語です" : L"Is a reserved word: " + name;
}

namespace {

std::wstring AlreadyDefined(const std::wstring& name) {
  return InterpJapanese() ? name + L" は既に定義されています"
                          : L"It has already been defined: " + name;
}

// The global name lists are null until something is declared, hence the test; TextBlockNames and
// ConstNames are used without one and must exist beforehand.
bool IsGlobalVariable(TUScript& s, const std::wstring& name) {
  return s.GlobalScope.VarNames && s.GlobalScope.VarNames->IndexOf(name) >= 0;
}

bool IsGlobalHash(TUScript& s, const std::wstring& name) {
  return s.GlobalScope.HashNames && s.GlobalScope.HashNames->IndexOf(name) >= 0;
}

bool IsTextBlock(TUScript& s, const std::wstring& name) {
  return s.TextBlockNames->IndexOf(name) >= 0;
}

bool IsConst(TUScript& s, const std::wstring& name) { return s.ConstNames->IndexOf(name) >= 0; }

// Same Variant type and equal value.
bool SameConstValue(const Value& a, const Value& b) {
  if (a.type() != b.type()) return false;
  if (a.isEmpty() || a.isNull()) return true;
  if (a.isWideText()) return a.wide() == b.wide();
  if (a.isAnsi()) return a.bytes() == b.bytes();
  int order = 0;
  if (TryCompareNumbers(a, b, order)) return order == 0;
  if (a.isObject()) return a.object() == b.object();
  // A type that none of the tests above covers counts as different, so declaring such a constant
  // twice is reported.
  return false;
}

// Stores a value list at flat positions 0, 1, 2 ...; a trailing comma stores one more
// Empty. False when an evaluation failed (already reported).
bool StoreValueList(TUScript& s, const std::wstring& name, std::wstring_view list,
                    THensuFmt& evalScope, THensuFmt& target) {
  int32_t position = 0;
  while (true) {
    wchar_t delim = 0;
    const std::wstring_view piece = Trimmed(CutTopLevel(list, L",", delim));
    Value value;
    if (!piece.empty() && !EvalExpr(s, piece, evalScope, value)) return false;
    TIndexValues at;
    at.count = 1;
    at.v[0] = Value(static_cast<double>(position));
    PutValueSplit(s, name, name, at, value, true, false, target);
    if (s.AbortFlag) return false;
    ++position;
    if (delim != L',') return true;
  }
}

}  // namespace

void DeclareTextBlock(TUScript& s, const std::wstring& name, std::wstring& message) {
  message.clear();
  if (IsTextBlock(s, name) || IsGlobalVariable(s, name) || IsConst(s, name) ||
      IsGlobalHash(s, name)) {
    message = AlreadyDefined(name);
    return;
  }
  s.TextBlockNames->Add(name);
  s.TextBlockTexts.emplace_back();
  CheckReservedWord(s, name, message);
}

// Declares one "NAME = expression", evaluated in GlobalScope. The same constant may be declared
// again if type and value are equal; that is why IsConst is missing from the clash test and
// SameConstValue decides at the end.
void DeclareConst(TUScript& s, const std::wstring& declaration, std::wstring& message) {
  message.clear();
  const size_t eq = declaration.find(L'=');
  if (eq == std::wstring::npos ||
      FindTopLevel(declaration, L"=", true, false, false) == kNotFound) {
    message = L"SyntaxError-1";
    return;
  }
  const std::wstring name(Trimmed(std::wstring_view(declaration).substr(0, eq)));
  const std::wstring_view expr = Trimmed(std::wstring_view(declaration).substr(eq + 1));
  if (name.empty() || expr.empty()) {
    message = L"SyntaxError-1";
    return;
  }
  if (IsGlobalVariable(s, name) || IsTextBlock(s, name) || IsGlobalHash(s, name)) {
    message = AlreadyDefined(name);
    return;
  }
  CheckReservedWord(s, name, message);
  if (!message.empty()) return;
  Value value;
  bool failed = false;
  EvalExpr(s, expr, s.GlobalScope, value, false, failed);
  const int32_t ci = s.ConstNames->IndexOf(name);
  if (ci < 0) {
    // The name carries the place its value is about to take, so the size must be read before
    // push_back.
    s.ConstNames->AddValue(name, static_cast<int32_t>(s.ConstValues.size()));
    s.ConstValues.push_back(value);
    return;
  }
  if (!SameConstValue(s.ConstValues[ci], value))
    message = InterpJapanese() ? name + L": 多重定義です" : L"It is multiplex definition: " + name;
}

namespace {

bool IsSingleWord(std::wstring_view declarator) {
  return FindTopLevel(declarator, L" ,+-*/=<>()!?", false, false, true) == kNotFound;
}

// The bounds a declarator names, evaluated in GlobalScope.
std::vector<int32_t> DeclaredBounds(TUScript& s, const std::wstring& declarator) {
  // A declarator without indexes gives an empty list, so A and A[0] count as different shapes.
  std::wstring name = declarator;
  TIndexValues indexes;
  const int32_t n = SplitIndexes(s, name, indexes, s.GlobalScope);
  std::vector<int32_t> bounds(n);
  for (int32_t i = 0; i < n; ++i) bounds[i] = IndexToInt(indexes.v[i]);
  return bounds;
}

}  // namespace

// Declares globals from a list such as "A=1,B[]=2,3", which gives A the value 1 and B the bound 1
// with 2 and 3 in it. A name that already exists is an error at module level or under OptPublic;
// otherwise its bounds must match, and a given initial value is assigned again. The first problem
// ends the list, and what was declared before it stays.
void DeclarePublic(TUScript& s, const std::wstring& declarations, bool moduleLevel,
                   std::wstring& message, bool privateFlag) {
  message.clear();
  std::wstring_view rest = declarations;
  while (!Trimmed(rest).empty()) {
    wchar_t delim = 0;
    std::wstring declarator(Trimmed(CutTopLevel(rest, L",=", delim)));
    // The name is cut before the declarator may be rewritten with a computed size, and serves both
    // the clash tests and the later store.
    const std::wstring name(Trimmed(std::wstring_view(declarator).substr(0, declarator.find(L'['))));
    CheckReservedWord(s, name, message);
    if (!message.empty()) return;
    if (IsConst(s, name) || IsTextBlock(s, name) || IsGlobalHash(s, name) ||
        (moduleLevel && IsGlobalVariable(s, name))) {
      message = InterpJapanese() ? L"変数: " + name + L" は既に定義されています"
                                 : L"It has already been defined: " + name;
      return;
    }
    try {
      if (!IsGlobalVariable(s, name)) {
        const std::wstring initial = delim == L'=' ? std::wstring(rest) : std::wstring();
        if (declarator.find(L'[', 1) != std::wstring::npos &&
            ResolveImplicitArraySize(s, declarator, initial, s.GlobalScope)) {
          message = Msg(L"Index of the array is wrong:", L"配列のインデックスが間違っています:") + declarator;
          return;
        }
        if (!IsSingleWord(declarator)) {
          message = Msg(L"variable name which is not right: ", L"正しくない変数名です: ") + declarator;
          return;
        }
        DeclareArray(s, s.GlobalScope, declarator);
        CsGuard lock(s.GlobalsLock);
        // The flags run parallel to the global variables. Resizing gives 0 to those declared
        // without a flag, and the last entry belongs to the variable just appended.
        s.ModulePrivateVars.resize(s.GlobalScope.VarCount, 0);
        if (!s.ModulePrivateVars.empty()) s.ModulePrivateVars.back() = privateFlag ? 1 : 0;
      } else if (s.OptionFlags.OptPublic) {
        message = InterpJapanese() ? L"グローバル変数: " + declarator + L" は既に定義されています"
                                   : L"It has already been defined: " + declarator;
        return;
      } else {
        const int32_t gi = s.GlobalScope.VarNames->IndexOf(name);
        if (DeclaredBounds(s, declarator) != s.GlobalScope.VarBounds[gi]) {
          message = InterpJapanese()
                        ? L"グローバル変数: " + declarator + L" は既に定義されています(次元数が違う)"
                        : L"It has already been defined: " + declarator;
          return;
        }
      }
    } catch (const ScriptRaise& e) {
      message = e.message();
      return;
    }
    if (delim != L'=') continue;
    if (Trimmed(rest).empty()) {
      message = L"SyntaxError-7";
      return;
    }
    if (declarator.find(L'[') != std::wstring::npos) {
      const std::wstring_view list = rest;
      // An array takes all the remaining text as its values, since commas separate those too, so
      // it has to be the last declarator in the list.
      rest = {};
      StoreValueList(s, name, list, s.GlobalScope, s.GlobalScope);
      return;
    }
    wchar_t d2 = 0;
    const std::wstring_view valueText = Trimmed(CutTopLevel(rest, L",", d2));
    Value value;
    // message stays empty on this return: the evaluation has already reported its failure.
    if (!EvalExpr(s, valueText, s.GlobalScope, value)) return;
    PutValue(s, name, value, false, false, s.GlobalScope);
  }
}

// Fills in an empty first size from the number of initial values and rewrites the declarator.
// Returns true for an error, not for success. A declarator without brackets or with a written
// first size is left alone and returns false; an empty size in a later dimension is an error.
bool ResolveImplicitArraySize(TUScript& s, std::wstring& declarator,
                              const std::wstring& initialValues, THensuFmt& scope) {
  const size_t open = declarator.find(L'[');
  if (open == std::wstring::npos) return false;
  const size_t close = declarator.rfind(L']');
  if (close == std::wstring::npos || close < open) return true;
  const std::wstring list =
      JoinIndexBrackets(std::wstring_view(declarator).substr(open + 1, close - open - 1));
  std::vector<std::wstring_view> pieces;
  std::wstring_view rest = list;
  while (true) {
    wchar_t delim = 0;
    pieces.push_back(Trimmed(CutTopLevel(rest, L",", delim)));
    if (delim != L',') break;
  }
  for (size_t i = 1; i < pieces.size(); ++i)
    if (pieces[i].empty()) return true;
  if (!pieces[0].empty()) return false;
  // Stays 0 when there is just one dimension, and becomes 0 when a later size is -1; both skip the
  // division below.
  int64_t product = 0;
  try {
    for (size_t i = 1; i < pieces.size(); ++i) {
      Value v;
      if (!EvalExpr(s, pieces[i], scope, v)) return true;
      const int64_t size = int64_t(IndexToInt(v)) + 1;
      product = (i == 1 ? 1 : product) * size;
    }
  } catch (const ScriptRaise&) {
    return true;
  }
  const int64_t n = CountTopLevelChar(L',', initialValues, true, true);
  int64_t first = n;
  // n commas mean n + 1 values, divided by the size of the later dimensions, rounded up, less one
  // for the highest index. For "A[,1]" with five values, n is 4 and product 2, so (5 + 1) / 2 - 1
  // = 2 gives A[2,1] with six elements. With one dimension, three values give A[2].
  if (product > 0) first = (n + 1 + product - 1) / product - 1;
  std::wstring rewritten(Trimmed(std::wstring_view(declarator).substr(0, open)));
  rewritten += L"[" + std::to_wstring(first);
  for (size_t i = 1; i < pieces.size(); ++i) rewritten += L"," + std::wstring(pieces[i]);
  rewritten += L"]";
  declarator.swap(rewritten);
  return false;
}

// Does nothing once AbortFlag is set. Declarators are handled left to right, so a later size or
// value can use an earlier name. Unlike DeclarePublic, it reports a ScriptRaise itself.
void ExecDim(TUScript& s, const std::wstring& declarations, THensuFmt& scope) {
  if (s.AbortFlag) return;
  std::wstring_view rest = declarations;
  while (!Trimmed(rest).empty()) {
    wchar_t delim = 0;
    std::wstring declarator(Trimmed(CutTopLevel(rest, L",=", delim)));
    try {
      if (delim != L'=') {
        DeclareArray(s, scope, declarator);
        continue;
      }
      if (declarator.find(L'[') == std::wstring::npos) {
        // Declared before its value is evaluated, so the expression already finds the name in the
        // scope.
        DeclareArray(s, scope, declarator);
        wchar_t d2 = 0;
        const std::wstring_view valueText = Trimmed(CutTopLevel(rest, L",", d2));
        Value value;
        if (!EvalExpr(s, valueText, scope, value)) return;
        PutValue(s, declarator, value, false, false, scope);
        continue;
      }
      const std::wstring initial(rest);
      if (ResolveImplicitArraySize(s, declarator, initial, scope)) {
        ScriptError(s, Msg(L"Index of the array is wrong", L"配列のインデックスが間違っています"),
                    scope, false, false);
        return;
      }
      DeclareArray(s, scope, declarator);
      const std::wstring name(Trimmed(std::wstring_view(declarator).substr(0, declarator.find(L'['))));
      StoreValueList(s, name, initial, scope, scope);
      return;
    } catch (const ScriptRaise& e) {
      ScriptError(s, e.message(), scope, false, false);
      return;
    }
  }
}

// Does the work of ExecDim for declarators already cut and parsed, without initial values. It
// relies on a declarator having at most kMaxIndexes indexes. A failed index is only noted here;
// DeclareWithIndexes raises the error.
void DeclareCutDim(TUScript& s, const std::vector<TDimDeclarator>& declarators, THensuFmt& scope) {
  if (s.AbortFlag) return;
  for (const TDimDeclarator& declarator : declarators) {
    try {
      TIndexValues indexes;
      for (const auto& index : declarator.Indexes) {
        bool failed = false;
        EvalParsedExpr(s, *index, scope, indexes.v[indexes.count++], false, failed);
        if (failed) indexes.failed = true;
      }
      DeclareWithIndexes(s, scope, declarator.Name, indexes);
    } catch (const ScriptRaise& e) {
      ScriptError(s, e.message(), scope, false, false);
      return;
    }
  }
}

// Returns the number of the last table newly made, or -1 if none was. A table that already exists
// is emptied and keeps the options it was made with, whatever the new declaration says.
int32_t DeclareHashTables(TUScript& s, const std::wstring& declarations, THensuFmt& scope,
                          bool privateFlag, bool recordPrivate) {
  int32_t last = -1;
  std::wstring_view rest = declarations;
  while (!Trimmed(rest).empty()) {
    wchar_t delim = 0;
    const std::wstring name(Trimmed(CutTopLevel(rest, L",=", delim)));
    int64_t options = 0;
    if (delim == L'=') {
      wchar_t d2 = 0;
      const std::wstring_view optionText = Trimmed(CutTopLevel(rest, L",", d2));
      Value v;
      if (!EvalExpr(s, optionText, scope, v)) return last;
      // Only the bits 4096 (case-sensitive keys) and 8192 (sorted keys) may be set: 12288 asks for
      // both, while 1 or any negative number is refused.
      if (!TryToInt64(v, options) || (options & ~int64_t(4096 | 8192)) != 0) {
        ScriptError(s, std::wstring(optionText) + Msg(L": Specified is wrong", L"：指定が間違っています"),
                    scope, false, false);
        return last;
      }
    }
    GlobalScopeGuard guard(s, scope);
    if (!scope.HashNames) scope.HashNames = std::make_unique<TUHashedStrList>(true);
    const int32_t existing = scope.HashNames->IndexOf(name);
    if (existing >= 0) {
      scope.HashTables[existing]->Clear();
      continue;
    }
    last = scope.HashNames->Add(name);
    const bool caseSensitive = (options & 4096) != 0;
    const bool sortKeys = (options & 8192) != 0;
    if (scope.SpareHashTables.empty()) {
      scope.HashTables.push_back(std::make_unique<TUZHash>(caseSensitive, sortKeys));
    } else {
      scope.HashTables.push_back(std::move(scope.SpareHashTables.back()));
      scope.SpareHashTables.pop_back();
      // A spare table still has the options of its former use, so it must be reset before it
      // serves under the new name.
      scope.HashTables.back()->Reset(caseSensitive, sortKeys);
    }
    if (recordPrivate) {
      s.ModulePrivateHashes.resize(scope.HashTables.size(), 0);
      s.ModulePrivateHashes.back() = privateFlag ? 1 : 0;
    }
  }
  return last;
}

// Appends one value and returns the new element count, or with clear empties the array and returns
// 0. Clearing an unknown name declares it empty; appending to one throws ScriptRaise.
int32_t ArrayAppend(TUScript& s, const std::wstring& name, const Value& value, bool clear,
                    THensuFmt& scope) {
  {
    GlobalScopeGuard guard(s, scope);
    const int32_t vi = scope.VarNames ? scope.VarNames->IndexOf(name) : -1;
    if (vi >= 0 && clear) {
      std::vector<int32_t>& bounds = scope.VarBounds[vi];
      if (bounds.empty()) bounds.push_back(-1);
      else bounds[0] = -1;
      scope.VarValues[vi].clear();
      return 0;
    }
    if (vi >= 0) {
      std::vector<Value>& values = scope.VarValues[vi];
      const int32_t n = static_cast<int32_t>(values.size());
      std::vector<int32_t>& bounds = scope.VarBounds[vi];
      if (bounds.empty()) bounds.push_back(n);
      else bounds[0] = n;
      values.push_back(value);
      return n + 1;
    }
  }
  if (!clear) throw ScriptRaise(L"ArrayAppend: " + name);
  // Outside the block above, so that the guard is released before DeclareArray takes its own.
  DeclareArray(s, scope, name + L"[-1]");
  return 0;
}

}  // namespace trova

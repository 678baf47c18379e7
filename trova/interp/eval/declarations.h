// Declaring names in scopes (DIM, PUBLIC, CONST, TEXTBLOCK, HASHTBL), array shapes and
// element positions, and ArrayAppend for array-producing builtins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trova/common/value.h"
#include "trova/interp/base/index_values.h"

namespace trova {

class TUScript;
struct THensuFmt;
struct TDimDeclarator;

// Splits a name followed by indexes ([i][j] or [i, j]): evaluates each index in the
// scope and stores its value as text; the text keeps only the name. Returns the
// number of indexes (0 when the text does not end with "]").
int32_t hjgnbukai(TUScript& s, std::wstring& text, std::vector<std::wstring>& indexTexts,
                  THensuFmt& scope, int32_t highestIndex = kMaxIndexes - 1);

// The same split, keeping the index values (no text round trip).
int32_t SplitIndexes(TUScript& s, std::wstring& text, TIndexValues& indexes,
                     THensuFmt& scope);

// Index texts to integers; raises ScriptRaise for a text that is no number.
void IndexStrsToInts(int32_t count, const std::vector<std::wstring>& texts,
                     std::vector<int32_t>& ints);

// Flat element position of the indexes in variable varIndex of the scope: -999999
// after a reported "It exceeded array", -1 when the variable has fewer dimensions.
int32_t FlatIndex(TUScript& s, THensuFmt& scope, int32_t varIndex, const int32_t* ints,
                  int32_t count);

// Declares (or re-dimensions) one DIM declarator in the scope. Raises ScriptRaise for
// a wrong size (a bound below -1, too many elements).
void DeclareArray(TUScript& s, THensuFmt& scope, const std::wstring& declarator);
// Declares (or re-dimensions) the array of that name with the bounds the evaluated
// indexes give (none: a plain variable); raises as DeclareArray does.
void DeclareWithIndexes(TUScript& s, THensuFmt& scope, const std::wstring& name, const TIndexValues& indexes);
// Declares a plain variable of that name in a call scope (never GlobalScope) whose
// variables were just looked through without finding it; its index.
int32_t DeclareAbsentLocal(THensuFmt& scope, const std::wstring& name);
// Declares a plain variable of that exact name (trimmed, no index) unless the scope has
// one; its index either way.
int32_t DeclareScalar(TUScript& s, THensuFmt& scope, const std::wstring& name);

// The message for a reserved name, empty when the name is free.
void CheckReservedWord(TUScript& s, const std::wstring& name, std::wstring& message);

// Load-time declarations; a refusal comes back as a message (empty when accepted).
void DeclareTextBlock(TUScript& s, const std::wstring& name, std::wstring& message);
void DeclareConst(TUScript& s, const std::wstring& declaration, std::wstring& message);
void DeclarePublic(TUScript& s, const std::wstring& declarations, bool moduleLevel,
                   std::wstring& message, bool privateFlag);

// An empty first "[]" sized from the initial values; true when an index is wrong.
bool ResolveImplicitArraySize(TUScript& s, std::wstring& declarator,
                              const std::wstring& initialValues, THensuFmt& scope);

// DIM statement at run time.
void ExecDim(TUScript& s, const std::wstring& declarations, THensuFmt& scope);
// The same for a DIM of names and arrays without values, cut and parsed beforehand.
void DeclareCutDim(TUScript& s, const std::vector<TDimDeclarator>& declarators, THensuFmt& scope);

// HASHTBL declarations; the index of the last table created, -1 when none.
int32_t DeclareHashTables(TUScript& s, const std::wstring& declarations, THensuFmt& scope,
                          bool privateFlag = false, bool recordPrivate = false);

// Clear: the named one-dimensional array becomes empty (declared when missing),
// result 0. Otherwise the value is appended; result the new element count.
int32_t ArrayAppend(TUScript& s, const std::wstring& name, const Value& value, bool clear,
                    THensuFmt& scope);

// Most elements one array may hold.
constexpr int64_t kMaxArrayElements = 64LL * 1024 * 1024;

}  // namespace trova

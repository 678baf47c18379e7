// Evaluated index lists of names such as a[i], m[i][j], h["key"]. Indexes stay values
// (an integral Double indexes an array directly); they become integers or hash keys
// only where they are used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "trova/common/value.h"

namespace trova {

constexpr int32_t kMaxIndexes = 16;

struct TIndexValues {
  int32_t count = 0;
  bool failed = false;  // an index could not be evaluated (already reported)
  Value v[kMaxIndexes];
};

// An index as an array position: integral numbers directly, texts read as integers
// or decimal numbers rounded half to even, the empty text 0. Raises ScriptRaise for
// a value that is no number.
int32_t IndexToInt(const Value& v);

// An index text as an array position (IndexStrsToInts rule); raises ScriptRaise.
int32_t IndexTextToInt(std::wstring_view text);

// An index as the text a hash table keys on (Null gives the empty text).
std::wstring IndexToKey(const Value& v);

// The same key as IndexToKey without a copy when the index is a text; any other value
// is converted into scratch. The view lives as long as v and scratch.
std::wstring_view IndexKeyView(const Value& v, std::wstring& scratch);

// The text an index has in an index-text list ("\x01__NULL__" for a failed one).
std::wstring IndexToText(const Value& v);

// Marker texts standing for values inside expression and index texts.
extern const wchar_t kNullMarker[];
extern const wchar_t kEmptyMarker[];
extern const wchar_t kNothingMarker[];

}  // namespace trova

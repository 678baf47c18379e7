// In-place sort of a key array of script values, with up to eight further arrays
// rearranged in parallel (entries that stood at one index stay at one index).
#pragma once

#include <initializer_list>
#include <span>

#include "trova/common/value.h"

namespace trova {

enum SortMode : int {
  kSortByValue = 0,    // numbers by value, texts by code units (CompareValues); any mode
                       // other than 1 and 2 means this
  kSortByLocale = 1,   // as texts, the user's locale collation, case-sensitive
  kSortNatural = 2,    // as texts, the shell's natural order ("file9" before "file10")
};

// Sorts elements 0 .. count - 1 of `key` ascending (quicksort, middle pivot, not stable).
// count < 1, or an array shorter than count: std::out_of_range. In the value mode two
// values that cannot be compared throw ConversionError (value_convert.h).
void SortArrays(int count, int mode, std::span<Value> key,
                std::initializer_list<std::span<Value>> parallel = {});

// The family by number of arrays (key included).
inline void SortArrays1(int count, int mode, std::span<Value> k) { SortArrays(count, mode, k); }
inline void SortArrays2(int count, int mode, std::span<Value> k, std::span<Value> a) {
  SortArrays(count, mode, k, {a});
}
inline void SortArrays3(int count, int mode, std::span<Value> k, std::span<Value> a, std::span<Value> b) {
  SortArrays(count, mode, k, {a, b});
}
inline void SortArrays4(int count, int mode, std::span<Value> k, std::span<Value> a, std::span<Value> b,
                        std::span<Value> c) {
  SortArrays(count, mode, k, {a, b, c});
}
inline void SortArrays5(int count, int mode, std::span<Value> k, std::span<Value> a, std::span<Value> b,
                        std::span<Value> c, std::span<Value> d) {
  SortArrays(count, mode, k, {a, b, c, d});
}
inline void SortArrays6(int count, int mode, std::span<Value> k, std::span<Value> a, std::span<Value> b,
                        std::span<Value> c, std::span<Value> d, std::span<Value> e) {
  SortArrays(count, mode, k, {a, b, c, d, e});
}
inline void SortArrays7(int count, int mode, std::span<Value> k, std::span<Value> a, std::span<Value> b,
                        std::span<Value> c, std::span<Value> d, std::span<Value> e, std::span<Value> f) {
  SortArrays(count, mode, k, {a, b, c, d, e, f});
}
inline void SortArrays8(int count, int mode, std::span<Value> k, std::span<Value> a, std::span<Value> b,
                        std::span<Value> c, std::span<Value> d, std::span<Value> e, std::span<Value> f,
                        std::span<Value> g) {
  SortArrays(count, mode, k, {a, b, c, d, e, f, g});
}
inline void SortArrays9(int count, int mode, std::span<Value> k, std::span<Value> a, std::span<Value> b,
                        std::span<Value> c, std::span<Value> d, std::span<Value> e, std::span<Value> f,
                        std::span<Value> g, std::span<Value> h) {
  SortArrays(count, mode, k, {a, b, c, d, e, f, g, h});
}

}  // namespace trova

/*
 * Sorts arrays in place for scripts, cuts text into arrays, joins arrays into text, and builds new
 * variant or typed arrays. A handler reads its script arguments and either sets the result or, for
 * the sort, writes back to the arrays it was given. The sort first gathers its arrays, then copies
 * them into lists, orders the lists in step with the first one and copies them back; arrays held
 * in variants are stored under their argument text as a last step. Sizes beyond the element limit
 * end in the out-of-memory script error. The function at the end ties the handlers to their script
 * names.
 */
#include "trova/builtins/array_convert_builtins.h"

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "trova/builtins/array_args.h"
#include "trova/common/critical_section.h"
#include "trova/common/numbers.h"
#include "trova/common/sort_arrays.h"
#include "trova/common/text_routines.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/script_raise.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/scope_lock.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/builtin_args.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

[[noreturn]] void RaiseOutOfMemory() { throw ScriptRaise(L"Out of memory"); }

// A new one-dimensional variant array with low bound `low` holding the items.
Value VariantArrayOf(std::vector<Value>&& items, int32_t low = 0) {
  // The size must be checked before the cast to int32_t below, which could otherwise cut it to a
  // wrong count.
  if (items.size() > size_t(kMaxArrayElements)) RaiseOutOfMemory();
  Value array = Value::NewArray(VType::Variant, {ArrayDim{low, 0}});
  ArrayData& a = array.mutableArray();
  // The array starts with no elements, so the count and the items have to be set together to
  // agree. The count is read first because the move empties the vector.
  a.dims[0].count = static_cast<int32_t>(items.size());
  a.items = std::move(items);
  return array;
}

// --- QSORT

constexpr int32_t kQsortMostArgs = 10;

// Modes come in pairs: the even one sorts upwards and the odd one is the same order reversed later
// by SortCollected. Modes 0 and 1, and any number outside 0 to 5, compare by value.
int SortKindOfMode(int64_t mode) {
  if (mode == 2 || mode == 3) return kSortByLocale;
  if (mode == 4 || mode == 5) return kSortNatural;
  return kSortByValue;
}

// Sorts the first count elements of one to nine lists. The default case takes nine: QSORT accepts
// ten arguments and one of them is the mode. There must be at least one list, which QsortHandler
// ensures.
void SortLists(int count, int kind, std::vector<std::vector<Value>>& l) {
  switch (l.size()) {
    case 1: SortArrays1(count, kind, l[0]); break;
    case 2: SortArrays2(count, kind, l[0], l[1]); break;
    case 3: SortArrays3(count, kind, l[0], l[1], l[2]); break;
    case 4: SortArrays4(count, kind, l[0], l[1], l[2], l[3]); break;
    case 5: SortArrays5(count, kind, l[0], l[1], l[2], l[3], l[4]); break;
    case 6: SortArrays6(count, kind, l[0], l[1], l[2], l[3], l[4], l[5]); break;
    case 7: SortArrays7(count, kind, l[0], l[1], l[2], l[3], l[4], l[5], l[6]); break;
    case 8: SortArrays8(count, kind, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]); break;
    default: SortArrays9(count, kind, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8]); break;
  }
}

// Collects, sorts and writes back; ranges of GlobalScope stay locked throughout, and no
// script code runs meanwhile. False when the sort failed (nothing written back).
bool SortCollected(TUScript& s, std::vector<TArrayArg>& arrays, int64_t mode) {
  bool global = false;
  for (const TArrayArg& a : arrays)
    global = global || (a.Kind == TArrayArgKind::Range && a.Range.Owner == &s.GlobalScope);
  // The lock is optional, so the guard sits behind a pointer. It lives until the function returns
  // and thus covers the copying, the sort and the writing back as one step.
  std::unique_ptr<CsGuard> lock(global ? new CsGuard(s.GlobalsLock) : nullptr);
  // The sort works on copies, so a failure halfway leaves the script's arrays as they were. An
  // array that is neither a range nor a variant leaves its list empty.
  std::vector<std::vector<Value>> lists(arrays.size());
  for (size_t i = 0; i < arrays.size(); ++i) {
    TArrayArg& a = arrays[i];
    if (a.Kind == TArrayArgKind::Range) {
      const std::span<Value> e = RangeElements(a.Range);
      lists[i].assign(e.begin(), e.end());
    } else if (a.Kind == TArrayArgKind::Variant) {
      const std::span<const Value> e = a.ConstElements();
      lists[i].assign(e.begin(), e.end());
    }
  }
  std::vector<Value>& key = lists[0];
  // Empty elements at the end of the key are left out of the sort: for 3, 1, 2, empty, empty, n
  // becomes 3. They stay at the end in descending order too.
  size_t n = key.size();
  while (n > 0 && key[n - 1].isEmpty()) --n;
  // Nothing to order counts as success, so the caller reports no error.
  if (n <= 1) return true;
  // Shorter lists are padded with empty values up to the key's length, because the sort moves
  // elements of every list at the same indexes.
  for (size_t i = 1; i < lists.size(); ++i)
    if (lists[i].size() < key.size()) lists[i].resize(key.size());
  try {
    SortLists(static_cast<int>(n), SortKindOfMode(mode), lists);
  } catch (const std::exception&) {
    return false;
  }
  // Descending order is the ascending result turned round, over the first n elements alone: 1, 2,
  // 3, empty becomes 3, 2, 1, empty. The other lists turn with the key so that rows stay together.
  if (mode == 1 || mode == 3 || mode == 5)
    for (auto& list : lists) std::reverse(list.begin(), list.begin() + ptrdiff_t(n));
  for (size_t i = 0; i < arrays.size(); ++i) {
    TArrayArg& a = arrays[i];
    // The target stays an empty span for other kinds, which makes the count below 0.
    std::span<Value> target;
    if (a.Kind == TArrayArgKind::Range) target = RangeElements(a.Range);
    else if (a.Kind == TArrayArgKind::Variant) target = a.Elements();
    // A padded list is longer than its array, so the smaller size keeps the copy inside the
    // target.
    const size_t count = std::min(target.size(), lists[i].size());
    std::move(lists[i].begin(), lists[i].begin() + ptrdiff_t(count), target.begin());
  }
  return true;
}

void QsortHandler(TUScript& s, const TBuiltinArgs& args, Value&, THensuFmt& scope) {
  if (args.Count > kQsortMostArgs) {
    ScriptError(s, Msg(L"QSORT: Too many arguments", L"QSORT：引数が多すぎます"), scope, false, false);
    return;
  }
  std::vector<TArrayArg> arrays;
  // Argument number of each collected array. The mode at argument 1 is skipped, so arrays 0, 1, 2
  // belong to arguments 0, 2, 3.
  std::vector<int32_t> positions;
  // The loop runs at least once even without arguments, since SortCollected reads the first list
  // as its key.
  for (int32_t i = 0; i < std::max(args.Count, 1); ++i) {
    if (i == 1) continue;
    // This reference is valid until the next emplace_back, which may move the elements, so it must
    // not be kept beyond the iteration.
    TArrayArg& a = arrays.emplace_back();
    positions.push_back(i);
    const TArrayArgKind kind = ReadArrayArg(s, args.Text(i), true, false, scope, a);
    if (kind == TArrayArgKind::NotDefined || s.AbortFlag) return;
    if (kind == TArrayArgKind::WholeMatrix || kind == TArrayArgKind::Unusable) {
      ScriptError(s, Msg(L"QSORT: Error", L"QSORT: 設定エラー"), scope, false, true);
      return;
    }
  }
  if (!SortCollected(s, arrays, args.Int(1))) {
    ScriptError(s, Msg(L"QSORT: Error", L"QSORT: 設定エラー"), scope, false, true);
    return;
  }
  // SortCollected has already written ranges in place. A variant array was sorted inside its
  // TArrayArg and still has to be stored under its argument text; the globals lock is released by
  // now.
  for (size_t i = 0; i < arrays.size(); ++i)
    if (arrays[i].Kind == TArrayArgKind::Variant) StoreArrayBack(s, args.Text(positions[i]), arrays[i], scope);
}

// --- SPLIT

// Lines as a string list cuts them: CR, LF and CR LF each end one; a break at the very
// end adds no empty line.
void CutLines(std::wstring_view text, std::vector<std::wstring_view>& items) {
  // The text "a", CR LF, LF, "b", LF gives "a", an empty item and "b": CR LF is passed as one
  // break, the lone LF ends an empty line, and the last LF leaves start at the end of the text.
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring_view::npos) {
      items.push_back(text.substr(start));
      return;
    }
    items.push_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == L'\r' && start < text.size() && text[start] == L'\n') ++start;
  }
}

// The delimiter must not be empty, or start would stop advancing and the loop would not end;
// SplitHandler puts a space in its place. Unlike CutLines, a delimiter at the end adds an empty
// item: "a,,b," gives "a", "", "b", "". The items are views into text, which must outlive them.
void CutAtDelimiter(std::wstring_view text, std::wstring_view delimiter,
                    std::vector<std::wstring_view>& items) {
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(delimiter, start);
    if (at == std::wstring_view::npos) break;
    items.push_back(text.substr(start, at - start));
    start = at + delimiter.size();
  }
  items.push_back(text.substr(start));
}

// With numbers set, commas are dropped before the test, so "1,234" becomes 1234, and a piece that
// is not numeric becomes an empty string.
Value SplitItem(std::wstring_view item, bool numbers) {
  if (!numbers) return Value::Str(item);
  std::wstring digits;
  digits.reserve(item.size());
  for (wchar_t c : item)
    if (c != L',') digits.push_back(c);
  const std::wstring_view trimmed = Trimmed(digits);
  if (IsNumericText(trimmed, false, false)) return Value(TextToNumber(trimmed));
  return Value::Str(L"");
}

void SplitHandler(TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  const std::wstring& text = args.Text(0);
  if (text.empty()) {
    // Empty text gives an array without elements and with low bound 1, whereas the arrays built
    // below start at 0.
    result = Value::NewArray(VType::Variant, {ArrayDim{1, 0}});
    return;
  }
  const std::wstring delimiter = args.Text(1).empty() ? std::wstring(L" ") : args.Text(1);
  const bool skipEmpty = args.Dbl(2) != 0;
  const bool numbers = args.Dbl(3) != 0;
  try {
    std::vector<std::wstring_view> cut;
    // A CR LF delimiter switches to cutting by lines, where a lone CR or LF also ends an item.
    if (delimiter == L"\r\n") CutLines(text, cut);
    else CutAtDelimiter(text, delimiter, cut);
    std::vector<Value> items;
    items.reserve(cut.size());
    for (std::wstring_view piece : cut) {
      Value item = SplitItem(piece, numbers);
      // The test comes after the conversion, so with numbers set it also drops pieces that were
      // not numeric. A converted 0 is not text and stays.
      if (skipEmpty && item.isWideText() && item.wide().empty()) continue;
      items.push_back(std::move(item));
    }
    result = VariantArrayOf(std::move(items));
  } catch (const std::bad_alloc&) {
    RaiseOutOfMemory();
  } catch (const std::length_error&) {
    RaiseOutOfMemory();
  }
}

// --- JOIN

void JoinHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  // The space stands in for a missing argument only. A delimiter given as empty text joins the
  // items with nothing between them.
  const std::wstring delimiter = args.Count >= 2 ? args.Text(1) : std::wstring(L" ");
  const bool skipEmpty = args.Dbl(2) != 0;
  const int64_t from = args.Int(3);
  const int64_t to = args.Count >= 5 ? args.Int(4) : INT32_MAX;
  std::vector<std::wstring> list;
  try {
    ExpandArgsToList(s, list, args, 0, 1, true, scope);
  } catch (const std::bad_alloc&) {
    RaiseOutOfMemory();
  } catch (const std::exception&) {
    ReportArrayUnspecified(s, args.Text(0), scope);
    return;
  }
  // Bounds are 0-based, inclusive and refer to the expanded list, so skipped empty items still use
  // up their index.
  const auto taken = [&](size_t i) {
    return int64_t(i) >= from && int64_t(i) <= to && !(skipEmpty && list[i].empty());
  };
  // Measures the text first so that it is allocated once. For "a", "", "b" with delimiter "-" and
  // empty items skipped, the length is 1 + 1 + 1 = 3, for "a-b". Both loops must use the same
  // test.
  size_t length = 0;
  bool first = true;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!taken(i)) continue;
    length += list[i].size() + (first ? 0 : delimiter.size());
    first = false;
  }
  std::wstring joined;
  joined.reserve(length);
  first = true;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!taken(i)) continue;
    if (!first) joined += delimiter;
    joined += list[i];
    first = false;
  }
  result = Value::Str(std::move(joined));
}

// --- SLICE

void SliceHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  const int64_t from = args.Int(1);
  const int64_t to = args.Count >= 3 ? args.Int(2) : INT32_MAX;
  const std::wstring& text = args.Text(0);
  std::vector<Value> items;
  // Bounds are indexes of the source array, not offsets. With low bound 1, five elements, from 2
  // and to 3, the offsets 1 up to but not including 3 are copied. Bounds outside the array are
  // pulled in, and a range that misses it leaves items empty.
  const auto take = [&](std::span<const Value> elements, int64_t low) {
    const int64_t first = std::max(from, low);
    const int64_t last = std::min(to, low + static_cast<int64_t>(elements.size()) - 1);
    if (first <= last)
      items.assign(elements.begin() + (first - low), elements.begin() + (last - low + 1));
  };
  TArrayArg arg;
  ReadArrayArg(s, text, false, true, scope, arg);
  // Text that is no array, or is not defined, still gives an empty array as the result; after
  // another failure the result is left alone.
  if (!WorkOnElements<false>(s, text, arg, scope, take) && arg.Kind != TArrayArgKind::NoArray &&
      arg.Kind != TArrayArgKind::NotDefined)
    return;  // reported
  result = VariantArrayOf(std::move(items));
}

// --- SAFEARRAY

// The element types a new array may have: the numeric, text, object, error, Boolean
// and Variant types of the value model.
bool IsArrayElementType(int32_t type) {
  return (type >= 2 && type <= 13) || (type >= 16 && type <= 21);
}

// Both bounds are inclusive: 1 to 5 gives 5 elements and 1 to 0 gives none. A high bound further
// below the low one makes the count negative and raises the error.
ArrayDim DimensionOf(int64_t low, int64_t high) {
  const int64_t count = high - low + 1;
  if (count < 0 || count > kMaxArrayElements) RaiseOutOfMemory();
  return ArrayDim{CheckedInt32(low), static_cast<int32_t>(count)};
}

void SafeArrayHandler(TUScript&, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  if (args.Count == 0) {
    result = Value::NewArray(VType::Variant, {ArrayDim{1, 0}});
    return;
  }
  std::vector<ArrayDim> dims{DimensionOf(args.Int(0), args.Int(1))};
  // The meaning of the third argument depends on the count: with three arguments it is the element
  // type, with four or more it is the low bound of a second dimension, and the type moves to the
  // fifth.
  int32_t type = 12;
  if (args.Count >= 4) {
    dims.push_back(DimensionOf(args.Int(2), args.Int(3)));
    if (args.Count >= 5) type = CheckedInt32(args.Int(4), 0, 65535);
  } else if (args.Count == 3) {
    type = CheckedInt32(args.Int(2), 0, 65535);
  }
  if (!IsArrayElementType(type)) throw ScriptRaise(L"Bad variable type");
  // Each dimension passed its own limit, but the product can still exceed it. It is computed in 64
  // bits, as 65536 times 65536 would wrap to 0 in 32.
  if (dims.size() == 2 && int64_t(dims[0].count) * dims[1].count > kMaxArrayElements) RaiseOutOfMemory();
  const VType elemType = static_cast<VType>(type);
  try {
    result = Value::NewArray(elemType, dims);
  } catch (const std::bad_alloc&) {
    RaiseOutOfMemory();
  }
  // Elements of a typed array must hold a zero of that type, so they are filled here; a Variant
  // array keeps what NewArray put in.
  if (elemType != VType::Variant) std::ranges::fill(result.mutableArray().items, ZeroElement(elemType));
}

}  // namespace

void RegisterArrayConvertBuiltins(TBuiltinFiller& fill) {
  fill.Fill(L"QSORT", &QsortHandler);
  fill.Fill(L"SPLIT", &SplitHandler);
  fill.Fill(L"JOIN", &JoinHandler);
  fill.Fill(L"SLICE", &SliceHandler);
  fill.Fill(L"SAFEARRAY", &SafeArrayHandler);
}

}  // namespace trova

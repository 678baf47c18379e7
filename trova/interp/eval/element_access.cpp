/*
 * Finds the value that a name with evaluated indexes refers to, in a variable or a hash table, and
 * reads or replaces it. Element reads and writes try the same places in order: a plain scalar, a
 * single whole Double index, the flat position in the variable's own dimensions, and last an array
 * held inside an element. ScriptRaise from element conversions and bounds checks is caught and
 * becomes the error text, and failed element reads also set ValueMissing. WriteHash tries the
 * scope's own tables before the global ones.
 */
#include "trova/interp/eval/element_access.h"

#include "trova/common/namemaps.h"
#include "trova/common/value_convert.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/host/error_report.h"

namespace trova {

// Flat position of the first count indexes (declarations.cpp).
int32_t FlatIndexOf(const THensuFmt& scope, int32_t varIndex, const int32_t* ints,
                    int32_t count, std::wstring& error);

namespace {

std::wstring DimensionError(const std::wstring& name) {
  return InterpJapanese() ? L"変数: " + name + L" 次元数が合いません"
                          : L"Does not match the number of dimensions: " + name;
}

[[noreturn]] void OutOfBounds() {
  throw ScriptRaise(L"Variant or safe array index out of bounds");
}

// A value that is no array counts as 0 dimensions, so comparing the result with a count of 1 or
// more also rejects plain values.
int32_t DimsOf(const Value& v) {
  return v.isArray() ? static_cast<int32_t>(v.array().dims.size()) : 0;
}

// Row by row, with the last index moving fastest and each lower bound taken off first. With counts
// 3 and 4 and lower bounds 0, the indexes 1, 2 give 1 and then 1 * 4 + 2 = 6. The array must have
// at least k dimensions.
size_t ItemPosition(const ArrayData& a, const int32_t* ints, int32_t k) {
  size_t flat = 0;
  for (int32_t d = 0; d < k; ++d) {
    const ArrayDim& dim = a.dims[d];
    const int64_t off = int64_t(ints[d]) - dim.lower;
    if (off < 0 || off >= dim.count) OutOfBounds();
    flat = flat * size_t(dim.count) + size_t(off);
  }
  // The dimensions alone do not prove that the item exists, so the position is also held against
  // the items really stored.
  if (flat >= a.items.size()) OutOfBounds();
  return flat;
}

// A value as the element type of a typed array.
Value AsElement(const Value& value, VType elemType) {
  if (elemType == VType::Variant) return value;
  if (elemType == VType::UStr || elemType == VType::OleStr) {
    std::wstring text;
    if (!TryToText(value, text)) throw ScriptRaise(L"Invalid variant type conversion");
    return Value::Text(elemType, text);
  }
  double d = 0;
  if (!TryToDouble(value, d)) throw ScriptRaise(L"Invalid variant type conversion");
  switch (elemType) {
    case VType::Double:
    case VType::Single:
    case VType::Date:
      return Value::Real(elemType, d);
    case VType::Boolean:
      return Value::Bool(d != 0);
    default: {
      int64_t i = 0;
      // Halves go to the even neighbour: 2.5 is stored as 2 and 3.5 as 4. A number that cannot be
      // rounded into 64 bits raises instead of being cut.
      if (!RoundHalfEvenToInt64(d, i)) throw ScriptRaise(L"Invalid variant type conversion");
      return Value::Integral(elemType, i);
    }
  }
}

void PutItem(Value& holder, const int32_t* ints, int32_t k, const Value& value) {
  ArrayData& a = holder.mutableArray();
  // The position and the converted value are both worked out before the assignment, so a bad index
  // or an unsuitable value raises with the item unchanged.
  const size_t pos = ItemPosition(a, ints, k);
  a.items[pos] = AsElement(value, a.elemType);
}

// The position of a[d] in a one-dimensional array of elems.size() elements, when d is
// a whole Double inside the bounds: what the general rules give for it, without
// converting the index or building an error text.
inline bool DirectPosition(const std::vector<int32_t>& bounds, size_t size,
                           const TIndexValues& indexes, size_t& pos) {
  if (indexes.count != 1 || bounds.size() != 1 || !indexes.v[0].isDouble()) return false;
  const double d = indexes.v[0].rawDouble();
  // The bound is the highest index, not a count: a bound of 5 admits 0 to 5. Written as a negated
  // test so that NaN, which fails every comparison, is turned away before the cast.
  if (!(d >= 0 && d <= double(bounds[0]) && d < double(size))) return false;
  pos = size_t(d);
  // A fraction does not survive the cast: 2.5 gives position 2, which differs from 2.5, so the
  // index is left to the general conversion.
  return double(pos) == d;
}

int32_t ConvertIndexes(const TIndexValues& indexes, int32_t* ints) {
  // IndexToInt may raise, so callers keep this inside their try. ints needs room for indexes.count
  // numbers.
  for (int32_t i = 0; i < indexes.count; ++i) ints[i] = IndexToInt(indexes.v[i]);
  return indexes.count;
}

}  // namespace

void ReadElement(THensuFmt& caller, const THensuFmt& owner, int32_t vi,
                 const std::wstring& name, const TIndexValues& indexes, Value& value,
                 bool quiet, bool local, std::wstring& error) {
  const std::vector<Value>& elems = owner.VarValues[vi];
  const std::vector<int32_t>& bounds = owner.VarBounds[vi];
  const int32_t k = indexes.count;
  // The common case: a scalar read by its name.
  if (k == 0 && bounds.empty() && !elems.empty()) {
    value = elems[0];
    return;
  }
  size_t direct = 0;
  if (DirectPosition(bounds, elems.size(), indexes, direct)) {
    value = elems[direct];
    return;
  }
  int32_t ints[kMaxIndexes];
  try {
    ConvertIndexes(indexes, ints);
  } catch (const ScriptRaise& e) {
    // ValueMissing is set even for a quiet read; quiet holds back only the message.
    caller.ValueMissing = 1;
    if (!quiet) error = L"GetValue:" + e.message();
    return;
  }
  std::wstring flatError;
  const int32_t flat = FlatIndexOf(owner, vi, ints, k, flatError);
  if (flat == kNoValue) {
    caller.ValueMissing = 1;
    if (!quiet) error = flatError;
    return;
  }
  auto dimensionError = [&] {
    caller.ValueMissing = 1;
    if (!quiet) error = DimensionError(name);
  };
  if (flat >= 0) {
    // Fewer indexes than dimensions can still give a position, so the count must match exactly
    // before the element is taken.
    if (static_cast<int32_t>(bounds.size()) != k || flat >= static_cast<int32_t>(elems.size())) {
      dimensionError();
      return;
    }
    value = elems[flat];
    return;
  }
  // A local PARAM_STR with no such dimension reads as Empty, without a message and without
  // ValueMissing.
  if (local && name == L"PARAM_STR") {
    value = Value();
    return;
  }
  try {
    if (elems.empty()) return dimensionError();
    const Value& first = elems[0];
    // The first element may itself hold an array with as many dimensions as there are indexes;
    // then all the indexes apply to that array. This is tried before the indexes are split between
    // the variable and what it holds.
    if (k >= 1 && k <= 4 && DimsOf(first) == k) {
      value = first.array().items[ItemPosition(first.array(), ints, k)];
      return;
    }
    const int32_t declared = static_cast<int32_t>(bounds.size());
    if (k < 2 || k < declared + 1) return dimensionError();
    std::wstring ignored;
    // The leading indexes pick the variable's own element, the next one an item of the array in
    // it, and a further one an item of an array nested there. With one declared dimension,
    // A[2][1][0] takes element 2, its item 1, then item 0 of that. A variable without dimensions
    // starts from its only element.
    const int32_t pos = declared == 0 ? 0 : FlatIndexOf(owner, vi, ints, declared, ignored);
    if (pos < 0 || pos >= static_cast<int32_t>(elems.size())) return dimensionError();
    const Value& outer = elems[pos];
    if (DimsOf(outer) != 1) return dimensionError();
    const Value& item = outer.array().items[ItemPosition(outer.array(), ints + declared, 1)];
    if (k == declared + 1) {
      value = item;
      return;
    }
    if (k != declared + 2 || DimsOf(item) != 1) return dimensionError();
    value = item.array().items[ItemPosition(item.array(), ints + declared + 1, 1)];
  } catch (const ScriptRaise& e) {
    caller.ValueMissing = 1;
    if (!quiet) error = L"GetValue:" + e.message();
  }
}

void WriteElement(THensuFmt& owner, int32_t vi, const std::wstring& name,
                  const TIndexValues& indexes, const Value& value, bool flat,
                  std::wstring& error) {
  std::vector<Value>& elems = owner.VarValues[vi];
  const std::vector<int32_t>& bounds = owner.VarBounds[vi];
  const int32_t k = indexes.count;
  if (k == 0 && bounds.empty() && !elems.empty()) {
    elems[0] = value;
    return;
  }
  size_t direct = 0;
  // A flat write must skip this shortcut, because its index is a position over all dimensions and
  // has its own range message.
  if (!flat && DirectPosition(bounds, elems.size(), indexes, direct)) {
    elems[direct] = value;
    return;
  }
  int32_t ints[kMaxIndexes];
  try {
    ConvertIndexes(indexes, ints);
  } catch (const ScriptRaise& e) {
    error = L"PutValue:" + e.message();
    return;
  }
  int32_t pos;
  if (flat) {
    // Without an index a flat write goes to position 0. The number of dimensions is not compared
    // here, so an array of several dimensions can be filled through one running position.
    pos = k > 0 ? ints[0] : 0;
    if (pos < 0 || pos >= static_cast<int32_t>(elems.size())) {
      error = Msg(L"It exceeded array", L"設定値の数が配列をオーバーしてます");
      return;
    }
  } else {
    pos = FlatIndexOf(owner, vi, ints, k, error);
    // FlatIndexOf was given error directly, so its message is already in place.
    if (pos == kNoValue) return;
  }
  if (pos >= 0) {
    if ((!flat && static_cast<int32_t>(bounds.size()) != k) ||
        pos >= static_cast<int32_t>(elems.size())) {
      error = DimensionError(name);
      return;
    }
    elems[pos] = value;
    return;
  }
  try {
    if (elems.empty()) {
      error = DimensionError(name);
      return;
    }
    Value& first = elems[0];
    if (k >= 1 && k <= 4 && DimsOf(first) == k) {
      PutItem(first, ints, k, value);
      return;
    }
    const int32_t declared = static_cast<int32_t>(bounds.size());
    std::wstring ignored;
    const int32_t at = declared == 0 ? 0 : FlatIndexOf(owner, vi, ints, declared, ignored);
    // Only one or two indexes beyond the declared dimensions can be written, and the element they
    // start from must hold a one-dimensional array.
    if (k < declared + 1 || k > declared + 2 || at < 0 ||
        at >= static_cast<int32_t>(elems.size()) || DimsOf(elems[at]) != 1) {
      error = DimensionError(name);
      return;
    }
    Value& outer = elems[at];
    if (k == declared + 1) {
      PutItem(outer, ints + declared, 1, value);
      return;
    }
    ArrayData& outerData = outer.mutableArray();
    // A reference, not a copy: PutItem below must change the nested array where it sits inside the
    // outer one.
    Value& inner = outerData.items[ItemPosition(outerData, ints + declared, 1)];
    if (DimsOf(inner) != 1) {
      error = DimensionError(name);
      return;
    }
    PutItem(inner, ints + declared + 1, 1, value);
  } catch (const ScriptRaise& e) {
    error = L"PutValue:" + e.message();
  }
}

void ReadHashEntry(TUScript& s, TUZHash& table, const std::wstring& name,
                   const TIndexValues& indexes, Value& value, bool quiet, THensuFmt& caller,
                   std::wstring& error) {
  try {
    if (indexes.count != 2) {
      std::wstring scratch;
      // A key that is not in the table reads as Empty and is no error: neither ValueMissing nor a
      // message is set.
      if (!table.TryGetValue(IndexKeyView(indexes.v[0], scratch), value)) value = Value();
      return;
    }
    const int32_t mode = IndexToInt(indexes.v[1]);
    switch (mode) {
      case -101:
      case -102: {
        // In these two modes the first index is a position from 0 to Count() - 1, not a key.
        const int32_t pos = IndexToInt(indexes.v[0]);
        if (pos < 0 || pos >= table.Count()) {
          value = Value();
          caller.ValueMissing = 1;
          if (!quiet)
            error = name + Msg(L": It is outside the range", L"：範囲外です");
          return;
        }
        if (mode == -101) value = Value::Str(table.Keys(pos));
        else value = table.ValueAt(pos);
        return;
      }
      case -103: {
        // The lookup needs somewhere to put the value, but only its success is used. Neither this
        // mode nor a plain read adds the key.
        Value ignored;
        value = table.TryGetValue(IndexToKey(indexes.v[0]), ignored) ? s.TrueValue : s.FalseValue;
        return;
      }
      case -104:
        // The result tells whether the key was there to remove.
        value = table.Remove(IndexToKey(indexes.v[0])) ? s.TrueValue : s.FalseValue;
        return;
      default: {
        // Any other second index is an item number in the array stored under the key: T["k"][2]
        // reads item 2. Only arrays with Variant elements qualify, and an item outside the bounds
        // raises and is reported by the catch below.
        Value stored;
        if (table.TryGetValue(IndexToKey(indexes.v[0]), stored) && stored.isArray() &&
            stored.array().elemType == VType::Variant) {
          const int32_t at[1] = {mode};
          value = stored.array().items[ItemPosition(stored.array(), at, 1)];
          return;
        }
        value = Value();
        caller.ValueMissing = 1;
        if (!quiet) error = name + Msg(L": Specified is wrong", L"：指定が間違っています");
        return;
      }
    }
  } catch (const ScriptRaise& e) {
    caller.ValueMissing = 1;
    if (!quiet) error = L"GetValue:" + e.message();
  }
}

void WriteHashEntry(TUZHash& table, const std::wstring& base, const TIndexValues& indexes,
                    const Value& value, std::wstring& error) {
  // The value is not looked at here: without an index the table is emptied whatever was assigned,
  // so a caller has to test the value beforehand.
  if (indexes.count == 0) {
    table.Clear();
    return;
  }
  if (indexes.count > 1) {
    error = InterpJapanese() ? L"HASHTBLへの無効な書き込み: " + base
                             : L"Invalid writing in HASHTBL: " + base;
    return;
  }
  // The key may be a view into this buffer, so the buffer has to live until the write is done.
  std::wstring scratch;
  WriteHashKey(table, IndexKeyView(indexes.v[0], scratch), value, error);
}

void WriteHashKey(TUZHash& table, std::wstring_view key, const Value& value, std::wstring& error) {
  try {
    table.SetValue(key, value);
  } catch (const ScriptRaise& e) {
    error = L"PutValue:" + e.message();
  }
}

bool WriteHash(TUScript& s, const std::wstring& base, const TIndexValues& indexes,
               const Value& value, THensuFmt& scope, std::wstring& error) {
  {
    // The lock is taken only when the scope is GlobalScope itself; a call scope's own tables are
    // used without it.
    const bool shared = &scope == &s.GlobalScope;
    if (shared) s.GlobalsLock.lock();
    const int32_t hi = scope.HashNames ? scope.HashNames->IndexOf(base) : -1;
    if (hi >= 0) WriteHashEntry(*scope.HashTables[hi], base, indexes, value, error);
    if (shared) s.GlobalsLock.unlock();
    // Error may be filled here and the result is still true, because true means only that a table
    // of this name was found.
    if (hi >= 0) return true;
  }
  // One lock covers both the search and the write, so the index found still belongs to the same
  // table when it is used. When nothing is found, error stays as it came in.
  CsGuard lock(s.GlobalsLock);
  const int32_t gh = FindGlobalIndex(s, base, scope, kGlobalHashTable);
  if (gh < 0) return false;
  WriteHashEntry(*s.GlobalScope.HashTables[gh], base, indexes, value, error);
  return true;
}

}  // namespace trova

#include "trova/common/sort_arrays.h"

#include <windows.h>
#include <shlwapi.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "trova/common/value_convert.h"

namespace trova {

namespace {

// Text of a value for the text modes: a wide text is read in place.
class TextOf {
 public:
  explicit TextOf(const Value& v) {
    if (v.isWideText()) {
      view_ = v.wide();
    } else {
      if (v.isArray()) throw ConversionError("An array has no text form");
      own_ = ToText(v);
      view_ = own_;
    }
  }
  const wchar_t* data() const { return view_.data(); }
  int size() const { return int(view_.size()); }
  // The view always covers a whole std::wstring, so it is null-terminated.
  const wchar_t* c_str() const { return view_.data(); }

 private:
  std::wstring own_;
  std::wstring_view view_;
};

int CompareForMode(const Value& a, const Value& b, int mode) {
  if (mode == kSortByLocale) {
    TextOf ta(a), tb(b);
    const int r = CompareStringW(LOCALE_USER_DEFAULT, 0, ta.data(), ta.size(), tb.data(), tb.size());
    return r == 0 ? 0 : r - CSTR_EQUAL;
  }
  if (mode == kSortNatural) {
    TextOf ta(a), tb(b);
    return StrCmpLogicalW(ta.c_str(), tb.c_str());
  }
  return CompareValues(a, b);
}

// The locale order through sort keys: each text's key made once by the platform's
// sort-key mapping and compared bytewise, which orders as CompareStringW without flags
// does with one platform call per element instead of one per comparison. False when a
// key cannot be made (the comparison is then used).
bool MakeLocaleSortKeys(std::span<const Value> values, std::vector<std::string>& keys) {
  keys.resize(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const TextOf text(values[i]);
    if (text.size() == 0) continue;
    const int bytes = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, text.data(), text.size(), nullptr, 0);
    if (bytes <= 0) return false;
    std::string& key = keys[i];
    key.resize(size_t(bytes));
    if (LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, text.data(), text.size(),
                     reinterpret_cast<LPWSTR>(key.data()), bytes) != bytes)
      return false;
    while (!key.empty() && key.back() == '\0') key.pop_back();
  }
  return true;
}

struct Sorter {
  std::span<Value> key;
  std::vector<std::span<Value>> parallel;
  int mode;
  std::vector<std::string> sortKeys;  // one per key element when the locale order uses them

  // The element the others are compared with while one part is split.
  struct Pivot {
    Value value;
    std::string sortKey;
  };

  Pivot pivotAt(size_t i) const { return {key[i], sortKeys.empty() ? std::string() : sortKeys[i]}; }

  int compare(size_t i, const Pivot& p) const {
    if (!sortKeys.empty()) return sortKeys[i].compare(p.sortKey);
    return CompareForMode(key[i], p.value, mode);
  }
  int compare(size_t i, size_t j) const {
    if (!sortKeys.empty()) return sortKeys[i].compare(sortKeys[j]);
    return CompareForMode(key[i], key[j], mode);
  }

  void swapAt(size_t i, size_t j) noexcept {
    key[i].swap(key[j]);
    for (auto& p : parallel) p[i].swap(p[j]);
    if (!sortKeys.empty()) sortKeys[i].swap(sortKeys[j]);
  }

  // Quicksort with the middle element as pivot. Inputs that keep splitting badly (an
  // organ pipe, for one) would take quadratic time: past a depth of twice the binary
  // logarithm of the length the remaining part is heap-sorted instead.
  void sort(ptrdiff_t lo, ptrdiff_t hi, int depth) {
    while (lo < hi) {
      if (depth-- <= 0) {
        heapSort(lo, hi);
        return;
      }
      const Pivot pivot = pivotAt(size_t(lo + (hi - lo) / 2));
      ptrdiff_t i = lo, j = hi;
      do {
        while (compare(size_t(i), pivot) < 0) ++i;
        while (compare(size_t(j), pivot) > 0) --j;
        if (i <= j) {
          swapAt(size_t(i), size_t(j));
          ++i;
          --j;
        }
      } while (i <= j);
      // The smaller part recursively, the larger in the loop: bounded stack depth.
      if (j - lo < hi - i) {
        if (lo < j) sort(lo, j, depth);
        lo = i;
      } else {
        if (i < hi) sort(i, hi, depth);
        hi = j;
      }
    }
  }

  // Moves the element at root (offsets from base) down the heap of n elements.
  void siftDown(ptrdiff_t base, ptrdiff_t root, ptrdiff_t n) {
    for (;;) {
      ptrdiff_t child = 2 * root + 1;
      if (child >= n) return;
      if (child + 1 < n && compare(size_t(base + child), size_t(base + child + 1)) < 0) ++child;
      if (compare(size_t(base + root), size_t(base + child)) >= 0) return;
      swapAt(size_t(base + root), size_t(base + child));
      root = child;
    }
  }

  void heapSort(ptrdiff_t lo, ptrdiff_t hi) {
    const ptrdiff_t n = hi - lo + 1;
    for (ptrdiff_t root = n / 2 - 1; root >= 0; --root) siftDown(lo, root, n);
    for (ptrdiff_t end = n - 1; end > 0; --end) {
      swapAt(size_t(lo), size_t(lo + end));
      siftDown(lo, 0, end);
    }
  }
};

}  // namespace

void SortArrays(int count, int mode, std::span<Value> key,
                std::initializer_list<std::span<Value>> parallel) {
  if (count < 1) throw std::out_of_range("Sort count out of range");
  if (size_t(count) > key.size()) throw std::out_of_range("Sort count exceeds the key array");
  for (const auto& p : parallel)
    if (size_t(count) > p.size()) throw std::out_of_range("A parallel array is shorter than the sorted range");
  Sorter s{key, std::vector<std::span<Value>>(parallel), mode, {}};
  if (mode == kSortByLocale && !MakeLocaleSortKeys(key.first(size_t(count)), s.sortKeys)) s.sortKeys.clear();
  int depth = 0;
  for (int n = count; n > 1; n >>= 1) depth += 2;
  s.sort(0, count - 1, depth);
}

}  // namespace trova

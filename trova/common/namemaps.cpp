#include "trova/common/namemaps.h"

#include <windows.h>

#include <stdexcept>
#include <string>

#include "trova/common/strconv.h"

namespace trova {

namespace {

// Room for one more entry, growing geometrically (an exact reserve per insert would
// copy the whole list every time).
template <class V>
void GrowForOne(V& list) {
  if (list.size() == list.capacity()) list.reserve(list.capacity() < 8 ? 8 : list.capacity() * 2);
}

}  // namespace


namespace detail {

size_t NameHash::operator()(std::wstring_view s) const noexcept {
  // FNV-1a over the (folded) code units.
  uint64_t h = 1469598103934665603ull;
  if (caseSensitive) {
    for (wchar_t c : s) h = (h ^ uint64_t(uint16_t(c))) * 1099511628211ull;
  } else {
    for (wchar_t c : s) h = (h ^ uint64_t(uint16_t(AsciiUpper(c)))) * 1099511628211ull;
  }
  return size_t(h ^ (h >> 32));
}

bool NameEq::operator()(std::wstring_view a, std::wstring_view b) const noexcept {
  return caseSensitive ? a == b : EqualsNoCaseAscii(a, b);
}

}  // namespace detail

namespace {

[[noreturn]] void ThrowRange(int32_t pos, size_t count) {
  throw std::out_of_range("List index out of bounds (" + std::to_string(pos) + "), count " +
                          std::to_string(count));
}

bool CollateLess(const std::wstring& a, const std::wstring& b) {
  return CompareStringW(LOCALE_USER_DEFAULT, 0, a.data(), int(a.size()), b.data(), int(b.size())) ==
         CSTR_LESS_THAN;
}

// Quicksort with the middle element as pivot; keys equal to the pivot stop both scans.
template <class T>
void QuickSortKeys(std::vector<T>& v, ptrdiff_t lo, ptrdiff_t hi) {
  while (lo < hi) {
    const std::wstring pivot = v[size_t(lo + (hi - lo) / 2)]->first;
    ptrdiff_t i = lo, j = hi;
    do {
      while (CollateLess(v[size_t(i)]->first, pivot)) ++i;
      while (CollateLess(pivot, v[size_t(j)]->first)) --j;
      if (i <= j) {
        std::swap(v[size_t(i)], v[size_t(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    // Recurse into the smaller part, loop on the larger: same result, bounded stack.
    if (j - lo < hi - i) {
      if (lo < j) QuickSortKeys(v, lo, j);
      lo = i;
    } else {
      if (i < hi) QuickSortKeys(v, i, hi);
      hi = j;
    }
  }
}

}  // namespace

// ---- TUHashedStrList ----

TUHashedStrList::TUHashedStrList(bool caseSensitive)
    : caseSensitive_(caseSensitive),
      map_(0, detail::NameHash{caseSensitive}, detail::NameEq{caseSensitive}) {}

TUHashedStrList::TUHashedStrList(const TUHashedStrList& o) : TUHashedStrList(o.caseSensitive_) {
  Assign(o);
}

TUHashedStrList& TUHashedStrList::operator=(const TUHashedStrList& o) {
  if (this != &o) Assign(o);
  return *this;
}

void TUHashedStrList::Clear() {
  order_.clear();
  smallCount_ = 0;
  if (hashed_) map_.clear();
  hashed_ = false;
}

void TUHashedStrList::SwitchToMap() {
  map_.reserve(kSmallCount * 2);
  order_.reserve(kSmallCount * 2);
  for (int32_t i = 0; i < smallCount_; ++i)
    order_.push_back(&*map_.emplace(smallKeys_[size_t(i)], smallValues_[size_t(i)]).first);
  smallCount_ = 0;
  hashed_ = true;
}

void TUHashedStrList::Assign(const TUHashedStrList& src) {
  if (this == &src) return;
  Clear();
  if (caseSensitive_ != src.caseSensitive_) {
    caseSensitive_ = src.caseSensitive_;
    map_ = Map(0, detail::NameHash{caseSensitive_}, detail::NameEq{caseSensitive_});
  }
  const int32_t n = src.Count();
  if (size_t(n) > kSmallCount) {
    map_.reserve(size_t(n));
    order_.reserve(size_t(n));
  }
  for (int32_t i = 0; i < n; ++i) AddValue(src.Names(i), src.ValueAt(i));
}

int32_t TUHashedStrList::Add(std::wstring_view key) { return AddValue(key, Count()); }

int32_t TUHashedStrList::AddValue(std::wstring_view key, int32_t value) {
  if (IndexOf(key) >= 0)
    throw std::invalid_argument("Duplicate name in list: " + WideToUtf8(key));
  const int32_t pos = Count();
  if (!hashed_ && size_t(smallCount_) == kSmallCount) SwitchToMap();
  if (hashed_) {
    GrowForOne(order_);  // no throw after the insert
    order_.push_back(&*map_.emplace(std::wstring(key), value).first);
    return pos;
  }
  if (smallKeys_.empty()) {
    smallKeys_.reserve(kSmallCount);
    smallValues_.reserve(kSmallCount);
  }
  if (size_t(smallCount_) < smallKeys_.size()) {
    smallKeys_[size_t(smallCount_)].assign(key);
    smallValues_[size_t(smallCount_)] = value;
  } else {
    smallKeys_.emplace_back(key);
    smallValues_.push_back(value);
  }
  ++smallCount_;
  return pos;
}

void TUHashedStrList::Truncate(int32_t count) {
  if (count <= 0) return Clear();
  if (!hashed_) {
    if (count < smallCount_) smallCount_ = count;
    return;
  }
  while (int32_t(order_.size()) > count) {
    const auto it = map_.find(order_.back()->first);  // the key lives in the node erased
    order_.pop_back();
    map_.erase(it);
  }
}

const std::wstring& TUHashedStrList::Names(int32_t pos) const {
  if (pos < 0 || pos >= Count()) ThrowRange(pos, size_t(Count()));
  return hashed_ ? order_[size_t(pos)]->first : smallKeys_[size_t(pos)];
}

int32_t TUHashedStrList::ValueAt(int32_t pos) const {
  if (pos < 0 || pos >= Count()) ThrowRange(pos, size_t(Count()));
  return hashed_ ? order_[size_t(pos)]->second : smallValues_[size_t(pos)];
}

// ---- TUZHash ----

TUZHash::TUZHash(bool caseSensitive, bool sortKeys)
    : caseSensitive_(caseSensitive),
      sortFlag_(sortKeys),
      map_(0, detail::NameHash{caseSensitive}, detail::NameEq{caseSensitive}) {}

TUZHash::TUZHash(const TUZHash& o) : TUZHash(o.caseSensitive_, o.sortFlag_) { Assign(o); }

TUZHash& TUZHash::operator=(const TUZHash& o) {
  if (this != &o) Assign(o);
  return *this;
}

void TUZHash::ResetMap(bool caseSensitive) {
  caseSensitive_ = caseSensitive;
  map_ = Map(0, detail::NameHash{caseSensitive}, detail::NameEq{caseSensitive});
}

void TUZHash::Clear() {
  order_.clear();
  map_.clear();
  sorted_ = false;
}

void TUZHash::Assign(const TUZHash& src) {
  if (this == &src) return;
  Clear();
  if (caseSensitive_ != src.caseSensitive_) ResetMap(src.caseSensitive_);
  sortFlag_ = src.sortFlag_;
  map_.reserve(src.order_.size());
  order_.reserve(src.order_.size());
  for (const auto* e : src.order_) {
    const auto r = map_.emplace(e->first, e->second);
    if (r.second) order_.push_back(&*r.first);
  }
  sorted_ = src.sorted_;
}

bool TUZHash::SetValue(std::wstring_view key, Value value) {
  sorted_ = false;
  const auto it = map_.find(key);
  if (it != map_.end()) {
    it->second = std::move(value);
    return false;
  }
  GrowForOne(order_);
  const auto r = map_.emplace(std::wstring(key), std::move(value));
  order_.push_back(&*r.first);
  return true;
}

bool TUZHash::TryGetValue(std::wstring_view key, Value& value) const {
  const auto it = map_.find(key);
  if (it == map_.end()) {
    value = Value();
    return false;
  }
  value = it->second;
  return true;
}

bool TUZHash::Remove(std::wstring_view key) {
  sorted_ = false;
  const auto it = map_.find(key);
  if (it == map_.end()) return false;
  const Map::value_type* node = &*it;
  for (size_t i = 0; i < order_.size(); ++i) {
    if (order_[i] == node) {
      DeleteKeyAt(int32_t(i));
      break;
    }
  }
  map_.erase(it);
  return true;
}

void TUZHash::EnsureOrder() const {
  if (sortFlag_ && !sorted_) {
    sorted_ = true;
    if (order_.size() > 1) QuickSortKeys(order_, 0, ptrdiff_t(order_.size()) - 1);
  }
}

const std::wstring& TUZHash::Keys(int32_t pos) const {
  EnsureOrder();
  if (pos < 0 || size_t(pos) >= order_.size()) ThrowRange(pos, order_.size());
  return order_[size_t(pos)]->first;
}

const Value& TUZHash::ValueAt(int32_t pos) const {
  EnsureOrder();
  if (pos < 0 || size_t(pos) >= order_.size()) ThrowRange(pos, order_.size());
  return order_[size_t(pos)]->second;
}

void TUZHash::SortKeys() {
  if (order_.size() > 1) QuickSortKeys(order_, 0, ptrdiff_t(order_.size()) - 1);
}

void TUZHash::DeleteKeyAt(int32_t pos) {
  if (pos < 0 || size_t(pos) >= order_.size()) ThrowRange(pos, order_.size());
  order_.erase(order_.begin() + pos);
}

}  // namespace trova

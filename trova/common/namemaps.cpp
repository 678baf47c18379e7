/*
 * Implements two name tables that also number their keys by position. TUHashedStrList keeps a few
 * names in plain vectors and moves to a hash map when they outgrow kSmallCount. TUZHash is an
 * open-addressing table: slots_ holds entry numbers, entries_ the values, keyText_ the characters
 * of the keys, and order_ the positions seen by Keys and ValueAt. Its removals and sorting are
 * lazy, so order_ is brought up to date when a position is next asked for, even through const
 * methods.
 */
#include "trova/common/namemaps.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "trova/common/strconv.h"

namespace trova {

namespace {

// Room for one more entry, growing geometrically (an exact reserve per insert would
// copy the whole list every time).
template <class V>
void GrowForOne(V& list) {
  // Capacity goes 0, 8, 16, 32 and so on. Once this has returned, the next push_back needs no
  // memory.
  if (list.size() == list.capacity()) list.reserve(list.capacity() < 8 ? 8 : list.capacity() * 2);
}

}  // namespace


namespace detail {

// Without case sensitivity only ASCII letters are folded. That must match the key comparison, or
// equal names would land in different places.
size_t NameHash::operator()(std::wstring_view s) const noexcept {
  // FNV-1a over the (folded) code units.
  uint64_t h = 1469598103934665603ull;
  if (caseSensitive) {
    for (wchar_t c : s) h = (h ^ uint64_t(uint16_t(c))) * 1099511628211ull;
  } else {
    for (wchar_t c : s) h = (h ^ uint64_t(uint16_t(AsciiUpper(c)))) * 1099511628211ull;
  }
  // Mixes the upper half into the lower, so that its bits still count where size_t has 32 bits.
  return size_t(h ^ (h >> 32));
}

}  // namespace detail

namespace {

[[noreturn]] void ThrowRange(int32_t pos, size_t count) {
  throw std::out_of_range("List index out of bounds (" + std::to_string(pos) + "), count " +
                          std::to_string(count));
}

// Sorts by the user's locale, not by code unit, so the order can differ between systems. A failed
// comparison returns 0 and counts as not less.
bool CollateLess(std::wstring_view a, std::wstring_view b) {
  return CompareStringW(LOCALE_USER_DEFAULT, 0, a.data(), int(a.size()), b.data(), int(b.size())) ==
         CSTR_LESS_THAN;
}

// Quicksort with the middle element as pivot; keys equal to the pivot stop both scans.
// keyOf gives the key of an order entry.
template <class T, class KeyOf>
void QuickSortKeys(std::vector<T>& v, ptrdiff_t lo, ptrdiff_t hi, const KeyOf& keyOf) {
  while (lo < hi) {
    // A copy, because the swaps below may move the element it was read from.
    const std::wstring pivot(keyOf(v[size_t(lo + (hi - lo) / 2)]));
    ptrdiff_t i = lo, j = hi;
    do {
      while (CollateLess(keyOf(v[size_t(i)]), pivot)) ++i;
      while (CollateLess(pivot, keyOf(v[size_t(j)]))) --j;
      // Includes i == j, so both indices step past a single middle element and the loop ends.
      // Equal keys may be swapped, so the sort is not stable.
      if (i <= j) {
        std::swap(v[size_t(i)], v[size_t(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    // Recurse into the smaller part, loop on the larger: same result, bounded stack.
    if (j - lo < hi - i) {
      if (lo < j) QuickSortKeys(v, lo, j, keyOf);
      lo = i;
    } else {
      if (i < hi) QuickSortKeys(v, i, hi, keyOf);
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

// The small vectors keep their strings and buffers for refilling; smallCount_ alone says how many
// are valid.
void TUHashedStrList::Clear() {
  order_.clear();
  smallCount_ = 0;
  if (hashed_) map_.clear();
  hashed_ = false;
}

// order_ stores pointers to the map's nodes, which stay where they are when the map grows. Going
// through the small entries in order keeps each position.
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
  // The map's hash and comparison objects carry the case rule from construction, so another rule
  // needs a new map.
  if (caseSensitive_ != src.caseSensitive_) {
    caseSensitive_ = src.caseSensitive_;
    map_ = Map(0, detail::NameHash{caseSensitive_}, detail::NameEq{caseSensitive_});
  }
  const int32_t n = src.Count();
  if (size_t(n) > kSmallCount) {
    map_.reserve(size_t(n));
    order_.reserve(size_t(n));
  }
  // Adding in position order gives the copy the same positions, and the right storage form follows
  // from the count.
  for (int32_t i = 0; i < n; ++i) AddValue(src.Names(i), src.ValueAt(i));
}

// The value defaults to the position the key is about to get.
int32_t TUHashedStrList::Add(std::wstring_view key) { return AddValue(key, Count()); }

// Appends and returns the position. A duplicate throws before anything has changed.
int32_t TUHashedStrList::AddValue(std::wstring_view key, int32_t value) {
  if (IndexOf(key) >= 0)
    throw std::invalid_argument("Duplicate name in list: " + WideToUtf8(key));
  const int32_t pos = Count();
  // Exactly kSmallCount names still fit the vectors; the next one causes the move.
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
  // Strings left over from Clear or Truncate are overwritten, which reuses their buffers.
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

// Keeps the first count names; a count at or above the current size changes nothing. A list in map
// form stays so, even when it gets small again, until it is cleared.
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
    : caseSensitive_(caseSensitive), sortFlag_(sortKeys) {}

TUZHash::TUZHash(const TUZHash& o) : TUZHash(o.caseSensitive_, o.sortFlag_) { Assign(o); }

TUZHash& TUZHash::operator=(const TUZHash& o) {
  if (this != &o) Assign(o);
  return *this;
}

// Widening before the shift matters: shifting a 32-bit size_t by 32 would be undefined.
uint32_t TUZHash::HashOf(std::wstring_view key) const noexcept {
  const size_t h = detail::NameHash{caseSensitive_}(key);
  return uint32_t(h) ^ uint32_t(uint64_t(h) >> 32);
}

// shift_ is 64 minus the binary logarithm of the slot count. With 16 slots it is 60, and the top
// four bits of the product give a slot from 0 to 15.
size_t TUZHash::HomeSlot(uint32_t hash) const noexcept {
  // Fibonacci hashing spreads the high and low bits over the table.
  return size_t((uint64_t(hash) * 0x9E3779B97F4A7C15ull) >> shift_);
}

// Probes slot by slot from the home slot, wrapping at the end. An empty slot proves the key
// absent; a removed one is passed, since the key may lie beyond it. The search ends because
// InsertNew keeps at least a quarter of the slots empty.
int32_t TUZHash::FindEntry(std::wstring_view key, uint32_t hash) const noexcept {
  if (slots_.empty()) return -1;
  const size_t mask = slots_.size() - 1;
  for (size_t i = HomeSlot(hash);; i = (i + 1) & mask) {
    const Slot slot = slots_[i];
    if (slot == kEmptySlot) return -1;
    if (slot < 0) continue;
    const Entry& e = entries_[size_t(slot)];
    // Hash and length are compared first, so the key text is read only for a likely match.
    if (e.hash != hash || e.keyLength != key.size()) continue;
    const std::wstring_view stored = KeyOf(e);
    if (caseSensitive_ ? stored == key : EqualsNoCaseAscii(stored, key)) return slot;
  }
}

// Takes the first empty or removed slot. The caller has already established that the key is not in
// the slots and that there is room.
void TUZHash::PlaceInSlots(int32_t entry, uint32_t hash) noexcept {
  const size_t mask = slots_.size() - 1;
  size_t i = HomeSlot(hash);
  while (slots_[i] >= 0) i = (i + 1) & mask;
  if (slots_[i] == kRemovedSlot) --removedSlots_;
  slots_[i] = entry;
}

// slotCount must be a power of two, because probing wraps with a mask. Removed markers vanish, as
// only live entries are placed again.
void TUZHash::Rehash(size_t slotCount) {
  slots_.assign(slotCount, kEmptySlot);
  removedSlots_ = 0;
  shift_ = 64;
  for (size_t n = slotCount; n > 1; n >>= 1) --shift_;
  for (size_t e = 0; e < entries_.size(); ++e)
    if (entries_[e].live) PlaceInSlots(int32_t(e), entries_[e].hash);
}

void TUZHash::Compact() {
  // Removed entries leave holes, in the entries and in the key text: close them and
  // renumber the key order (the slots are rebuilt by the caller).
  DropRemovedFromOrder();
  // Maps old entry numbers to new ones. With entry 1 of three removed it is 0, -1, 1, and an order
  // of 2, 0 becomes 1, 0. The -1 is not looked up, because order_ has already lost its removed
  // entries.
  std::vector<int32_t> renumbered(entries_.size(), -1);
  std::vector<wchar_t> text;
  text.reserve(keyText_.size());
  size_t to = 0;
  for (size_t from = 0; from < entries_.size(); ++from) {
    Entry& e = entries_[from];
    if (!e.live) continue;
    const uint32_t start = uint32_t(text.size());
    text.insert(text.end(), keyText_.begin() + e.keyStart, keyText_.begin() + e.keyStart + e.keyLength);
    e.keyStart = start;
    if (to != from) entries_[to] = std::move(e);
    renumbered[from] = int32_t(to++);
  }
  entries_.resize(to);
  keyText_.swap(text);
  for (int32_t& e : order_) e = renumbered[size_t(e)];
}

// Clearing comes first, since the stored hashes were computed under the old case rule.
void TUZHash::Reset(bool caseSensitive, bool sortKeys) {
  Clear();
  caseSensitive_ = caseSensitive;
  sortFlag_ = sortKeys;
}

void TUZHash::Clear() {
  order_.clear();
  orderHasRemoved_ = false;
  entries_.clear();
  keyText_.clear();
  // The slots keep their number: a table filled again to its old size does not grow anew.
  std::fill(slots_.begin(), slots_.end(), kEmptySlot);
  live_ = 0;
  removedSlots_ = 0;
  sorted_ = false;
}

// Inserts in the source's key order and reuses its stored hashes, which is valid because the case
// rule is taken over first.
void TUZHash::Assign(const TUZHash& src) {
  if (this == &src) return;
  Clear();
  caseSensitive_ = src.caseSensitive_;
  sortFlag_ = src.sortFlag_;
  src.DropRemovedFromOrder();
  entries_.reserve(src.order_.size());
  order_.reserve(src.order_.size());
  for (const int32_t e : src.order_) {
    const Entry& from = src.entries_[size_t(e)];
    const std::wstring_view key = src.KeyOf(from);
    if (FindEntry(key, from.hash) >= 0) continue;
    InsertNew(key, from.hash, from.value);
  }
  sorted_ = src.sorted_;
}

// The caller passes a key known to be absent, with its hash under the current case rule.
void TUZHash::InsertNew(std::wstring_view key, uint32_t hash, Value value) {
  // Live and removed slots together stay below three quarters of the table.
  const size_t used = size_t(live_) + size_t(removedSlots_) + 1;
  // With 16 slots the twelfth key fits, as 48 is not above 48; the thirteenth makes 52 and leads
  // to 32 slots. When removed markers caused the overflow, the new size may equal the old or be
  // smaller.
  if (slots_.empty() || used * 4 > slots_.size() * 3) {
    size_t want = 16;
    while (size_t(live_ + 1) * 2 > want) want *= 2;  // at most half full after growing
    // Compacting waits until the entries exceed twice the live ones plus 16, which spreads its
    // cost. It must precede Rehash, which writes the new entry numbers into the slots.
    if (entries_.size() > size_t(live_) * 2 + 16) Compact();
    Rehash(want);
  }
  // Room in order_, entries_ and keyText_ is made before anything is added, so running out of
  // memory cannot leave them out of step.
  GrowForOne(order_);
  GrowForOne(entries_);
  // Entries store key offsets in 32 bits.
  if (keyText_.size() + key.size() > UINT32_MAX) throw std::length_error("hash table keys too long");
  const uint32_t start = uint32_t(keyText_.size());
  if (keyText_.capacity() < keyText_.size() + key.size())
    keyText_.reserve(std::max(keyText_.capacity() * 2, keyText_.size() + key.size() + 64));
  keyText_.insert(keyText_.end(), key.begin(), key.end());
  const int32_t e = int32_t(entries_.size());
  entries_.push_back(Entry{start, uint32_t(key.size()), hash, true, std::move(value)});
  order_.push_back(e);
  PlaceInSlots(e, hash);
  ++live_;
}

// Returns true for a new key and false when an existing value was replaced; a replaced key keeps
// its entry.
bool TUZHash::SetValue(std::wstring_view key, Value value) {
  sorted_ = false;
  const uint32_t hash = HashOf(key);
  const int32_t e = FindEntry(key, hash);
  if (e >= 0) {
    entries_[size_t(e)].value = std::move(value);
    return false;
  }
  InsertNew(key, hash, std::move(value));
  return true;
}

// A miss resets value to its default instead of leaving the old content.
bool TUZHash::TryGetValue(std::wstring_view key, Value& value) const {
  const Value* found = Find(key);
  if (!found) {
    value = Value();
    return false;
  }
  value = *found;
  return true;
}

// The pointer leads into entries_, so an insertion may invalidate it; null means absent.
const Value* TUZHash::Find(std::wstring_view key) const noexcept {
  const int32_t e = FindEntry(key, HashOf(key));
  return e < 0 ? nullptr : &entries_[size_t(e)].value;
}

bool TUZHash::Remove(std::wstring_view key) {
  sorted_ = false;
  const uint32_t hash = HashOf(key);
  const int32_t e = FindEntry(key, hash);
  if (e < 0) return false;
  // The key order loses the entry at its next use: removing many keys stays linear.
  orderHasRemoved_ = true;
  const size_t mask = slots_.size() - 1;
  size_t i = HomeSlot(hash);
  while (slots_[i] != e) i = (i + 1) & mask;
  // Marked as removed, not empty: an empty slot would end the probe early for keys placed beyond
  // it.
  slots_[i] = kRemovedSlot;
  ++removedSlots_;
  Entry& gone = entries_[size_t(e)];
  gone.live = false;
  // The value is released at once, whereas the key text stays until Compact.
  gone.value = Value();
  --live_;
  return true;
}

void TUZHash::DropRemovedFromOrder() const {
  if (!orderHasRemoved_) return;
  orderHasRemoved_ = false;
  std::erase_if(order_, [this](int32_t e) { return !entries_[size_t(e)].live; });
}

// Sorting happens at most once between changes, when a position is asked for. Without sortFlag_
// the current order stands.
void TUZHash::EnsureOrder() const {
  DropRemovedFromOrder();
  if (sortFlag_ && !sorted_) {
    sorted_ = true;
    SortOrder();
  }
}

void TUZHash::SortOrder() const {
  DropRemovedFromOrder();
  if (order_.size() > 1)
    QuickSortKeys(order_, 0, ptrdiff_t(order_.size()) - 1,
                  [this](int32_t e) { return KeyOf(entries_[size_t(e)]); });
}

// The view points into keyText_, so it is good only until the table next changes.
std::wstring_view TUZHash::Keys(int32_t pos) const {
  EnsureOrder();
  if (pos < 0 || size_t(pos) >= order_.size()) ThrowRange(pos, order_.size());
  return KeyOf(entries_[size_t(order_[size_t(pos)])]);
}

// Uses the same positions as Keys.
const Value& TUZHash::ValueAt(int32_t pos) const {
  EnsureOrder();
  if (pos < 0 || size_t(pos) >= order_.size()) ThrowRange(pos, order_.size());
  return entries_[size_t(order_[size_t(pos)])].value;
}

// Sorts once, whatever sortFlag_ says; keys added later go to the end.
void TUZHash::SortKeys() { SortOrder(); }

// Takes the key out of the positions only. Its entry and slot stay, so Find still returns the
// value.
void TUZHash::DeleteKeyAt(int32_t pos) {
  DropRemovedFromOrder();
  if (pos < 0 || size_t(pos) >= order_.size()) ThrowRange(pos, order_.size());
  order_.erase(order_.begin() + pos);
}

}  // namespace trova

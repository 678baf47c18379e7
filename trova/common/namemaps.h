// The two name maps of the interpreter. Both keep their keys in insertion order, so a
// key's position can index a parallel array, and both have a case flag: when it is
// clear, keys compare by their ASCII upper-case form (only a-z fold), and the order
// list keeps the spelling first added.
//
// Lookups take std::wstring_view and never allocate: case folding is done on the fly
// while hashing and comparing. Neither class locks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "trova/common/strconv.h"
#include "trova/common/value.h"

namespace trova {

namespace detail {

struct NameHash {
  using is_transparent = void;
  bool caseSensitive = false;
  size_t operator()(std::wstring_view s) const noexcept;
};

struct NameEq {
  using is_transparent = void;
  bool caseSensitive = false;
  // Inline: the linear search of a small name list calls it once per name, and most
  // names differ in length.
  bool operator()(std::wstring_view a, std::wstring_view b) const noexcept {
    if (a.size() != b.size()) return false;
    return caseSensitive ? a == b : EqualsNoCaseAscii(a, b);
  }
};

}  // namespace detail

// Name to 32-bit integer: variable, procedure, module, constant and builtin names.
class TUHashedStrList {
 public:
  explicit TUHashedStrList(bool caseSensitive = false);
  TUHashedStrList(const TUHashedStrList& o);
  TUHashedStrList& operator=(const TUHashedStrList& o);
  TUHashedStrList(TUHashedStrList&&) noexcept = default;
  TUHashedStrList& operator=(TUHashedStrList&&) noexcept = default;

  void Clear();
  // Clears, takes the source's case flag, re-adds its keys in order with their values.
  void Assign(const TUHashedStrList& src);
  // Appends the key with its position as value and returns the position; a key already
  // present throws std::invalid_argument and changes nothing.
  int32_t Add(std::wstring_view key);
  int32_t AddValue(std::wstring_view key, int32_t value);
  // Keeps the first count keys (in order) and drops the rest.
  void Truncate(int32_t count);
  // The value of the key; -1 when absent.
  int32_t IndexOf(std::wstring_view key) const noexcept {
    if (!hashed_) {
      const detail::NameEq eq{caseSensitive_};
      for (int32_t i = 0; i < smallCount_; ++i)
        if (eq(smallKeys_[size_t(i)], key)) return smallValues_[size_t(i)];
      return -1;
    }
    const auto it = map_.find(key);
    return it == map_.end() ? -1 : it->second;
  }
  // The key at a position as it was added; std::out_of_range outside 0..Count()-1.
  const std::wstring& Names(int32_t pos) const;
  int32_t ValueAt(int32_t pos) const;
  int32_t Count() const noexcept { return hashed_ ? int32_t(order_.size()) : smallCount_; }
  bool CaseSensitive() const noexcept { return caseSensitive_; }

 private:
  using Map = std::unordered_map<std::wstring, int32_t, detail::NameHash, detail::NameEq>;
  bool caseSensitive_;
  // Up to kSmallCount keys live in smallKeys_ and are found by a linear search (a call
  // scope holds a few names: no hashing, no node per name); past that the map takes
  // over. The small keys keep their room when the list is cleared, so a scope that is
  // filled and emptied again and again allocates nothing; they never move while the
  // list holds them (room for all of them is made at once), so Names() references stay
  // valid.
  static constexpr size_t kSmallCount = 8;
  void SwitchToMap();
  Map map_;
  std::vector<std::wstring> smallKeys_;
  std::vector<int32_t> smallValues_;
  int32_t smallCount_ = 0;
  bool hashed_ = false;
  std::vector<const Map::value_type*> order_;  // NameOrder once hashed
};

// Key to script value: HASHTBL tables and the predefined constants.
class TUZHash {
 public:
  explicit TUZHash(bool caseSensitive = false, bool sortKeys = false);
  TUZHash(const TUZHash& o);
  TUZHash& operator=(const TUZHash& o);
  TUZHash(TUZHash&&) noexcept = default;
  TUZHash& operator=(TUZHash&&) noexcept = default;

  // Removes every key; the case and sort flags stay.
  void Clear();
  // Removes every key and takes the flags given: a table made anew, keeping its room.
  void Reset(bool caseSensitive, bool sortKeys);
  // Clears, takes the source's flags and copies its keys in its key order.
  void Assign(const TUZHash& src);
  // Adds the key or replaces its value; true when the key was new.
  bool SetValue(std::wstring_view key, Value value);
  // The value and true; Empty and false when absent.
  bool TryGetValue(std::wstring_view key, Value& value) const;
  // The stored value without a copy; nullptr when absent. Valid until the next change.
  const Value* Find(std::wstring_view key) const noexcept;
  bool Contains(std::wstring_view key) const noexcept { return Find(key) != nullptr; }
  // True when the key existed.
  bool Remove(std::wstring_view key);
  // Key order position access (sorted first when the sort flag is set and the order is
  // stale); std::out_of_range outside 0..Count()-1.
  // The key stays valid until the next change of the table.
  std::wstring_view Keys(int32_t pos) const;
  const Value& ValueAt(int32_t pos) const;
  // Sorts the key order with the user's locale collation (case-sensitive).
  void SortKeys();
  // Drops one entry of the key order only (the key stays in the map).
  void DeleteKeyAt(int32_t pos);

  int32_t Count() const noexcept { return live_; }
  bool CaseSensitive() const noexcept { return caseSensitive_; }
  bool SortFlag() const noexcept { return sortFlag_; }

 private:
  // Entries sit in one array in the order they were added (a removed one stays as a
  // hole until the array is compacted), their keys one after another in one text; an
  // open-addressing table of slots, each the index of an entry, finds them. A look-up
  // compares a key only when the entry's cached hash agrees, and an entry costs no
  // allocation of its own. A slot is four bytes: a big table's slots stay small enough
  // for the processor's caches, where the first touch of a look-up lands.
  struct Entry {
    uint32_t keyStart = 0;  // in keyText_
    uint32_t keyLength = 0;
    uint32_t hash = 0;
    bool live = false;
    Value value;
  };
  using Slot = int32_t;  // kEmptySlot, kRemovedSlot or an index into entries_
  static constexpr int32_t kEmptySlot = -1;
  static constexpr int32_t kRemovedSlot = -2;

  uint32_t HashOf(std::wstring_view key) const noexcept;
  size_t HomeSlot(uint32_t hash) const noexcept;
  int32_t FindEntry(std::wstring_view key, uint32_t hash) const noexcept;
  void PlaceInSlots(int32_t entry, uint32_t hash) noexcept;
  void Rehash(size_t slotCount);
  void Compact();
  void InsertNew(std::wstring_view key, uint32_t hash, Value value);
  void EnsureOrder() const;
  void SortOrder() const;
  // Takes the entries removed since the last use out of the key order.
  void DropRemovedFromOrder() const;

  bool caseSensitive_;
  bool sortFlag_;
  mutable bool sorted_ = false;
  mutable bool orderHasRemoved_ = false;
  int32_t live_ = 0;
  int32_t removedSlots_ = 0;
  int shift_ = 64;  // 64 - log2(slot count)
  std::wstring_view KeyOf(const Entry& e) const noexcept {
    return std::wstring_view(keyText_.data() + e.keyStart, e.keyLength);
  }

  std::vector<Entry> entries_;
  std::vector<Slot> slots_;
  std::vector<wchar_t> keyText_;  // the keys of entries_, removed ones until compacted
  mutable std::vector<int32_t> order_;  // KeyOrder: entry indexes
};

}  // namespace trova

/*
 * Checks the two name maps by what callers can see: case folding, key positions, copies and
 * look-ups that allocate nothing. Small cases take one rule at a time with a few keys; larger ones
 * add hundreds or thousands, so the name list leaves its linear search and the table has to grow.
 * One case runs random changes against a plain vector and map and compares both sides after every
 * round. The cases about order read by position between changes, because that is when the table
 * brings its key order up to date.
 */
#include "trova/common/namemaps.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "trova/common/test_support.h"
#include "trova/common/value_convert.h"

namespace trova {
namespace {

TEST(NameMaps, HashedStrListCaseAndOrder) {
  TUHashedStrList folded(false), exact(true);
  EXPECT_EQ(folded.Add(L"abc"), 0);
  EXPECT_EQ(exact.Add(L"abc"), 0);
  EXPECT_EQ(folded.IndexOf(L"ABC"), 0);
  EXPECT_EQ(exact.IndexOf(L"ABC"), -1);
  EXPECT_EQ(folded.Names(0), L"abc");
  EXPECT_EQ(exact.Names(0), L"abc");
  EXPECT_EQ(folded.IndexOf(L"\u00c4BC"), -1) << "only a-z fold";

  // ABC folds to the stored abc, so the add is refused; the count then shows that the failed add
  // left nothing behind.
  EXPECT_THROW(folded.Add(L"ABC"), std::invalid_argument);
  EXPECT_EQ(folded.Count(), 1);
  // AddValue returns the position, 1, while IndexOf gives the stored value, 40. The two agree for
  // keys added with Add, which stores the position as the value.
  EXPECT_EQ(folded.AddValue(L"x", 40), 1);
  EXPECT_EQ(folded.IndexOf(L"X"), 40);
  EXPECT_EQ(folded.ValueAt(1), 40);
  EXPECT_THROW(folded.Names(2), std::out_of_range);
  EXPECT_THROW(folded.Names(-1), std::out_of_range);

  // Starts with the opposite case flag, so a flag that Assign failed to take over would show.
  TUHashedStrList copy(true);
  copy.Assign(folded);
  EXPECT_FALSE(copy.CaseSensitive()) << "the copy takes the source's flag";
  EXPECT_EQ(copy.IndexOf(L"Abc"), 0);
  EXPECT_EQ(copy.Names(1), L"x");
  TUHashedStrList second = copy;
  second.Add(L"more");
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(second.IndexOf(L"MORE"), 2);
  copy.Clear();
  EXPECT_EQ(copy.IndexOf(L"abc"), -1);
  EXPECT_EQ(copy.Count(), 0);
}

// 5000 names are far past the eight that the linear search handles, so these look-ups go through
// the map. Add stored each position as the value, hence IndexOf must give i back.
TEST(NameMaps, ManyNamesKeepTheirPositions) {
  TUHashedStrList list;
  for (int i = 0; i < 5000; ++i) list.Add(L"name" + std::to_wstring(i));
  for (int i = 0; i < 5000; i += 97) {
    EXPECT_EQ(list.IndexOf(L"NAME" + std::to_wstring(i)), i);
    EXPECT_EQ(list.Names(i), L"name" + std::to_wstring(i));
  }
}

TEST(NameMaps, LookupsDoNotAllocate) {
  TUHashedStrList names;
  TUZHash table;
  for (int i = 0; i < 200; ++i) {
    names.Add(L"Variable_" + std::to_wstring(i));
    table.SetValue(L"Key_" + std::to_wstring(i), Value(double(i)));
  }
  // Both probes differ in case from the stored keys, so every hit has to fold while hashing and
  // comparing.
  const std::wstring_view probe = L"VARIABLE_123", key = L"kEy_77";
  // Read after both maps are filled, so that just the look-ups and one replacement lie between the
  // two readings.
  const long before = test::ThreadAllocations();
  int32_t sum = 0;
  for (int i = 0; i < 1000; ++i) {
    sum += names.IndexOf(probe);
    sum += table.Find(key) ? 1 : 0;
    sum += table.Contains(L"absent") ? 1 : 0;
  }
  table.SetValue(key, Value(5.0));  // replacing a value reuses its entry
  EXPECT_EQ(test::ThreadAllocations(), before);
  // Each pass adds 123, the value of Variable_123, then 1 for the key found and 0 for the absent
  // one.
  EXPECT_EQ(sum, 124 * 1000);
}

TEST(NameMaps, ZHashInsertionOrderAndSpelling) {
  TUZHash h(false, false);
  EXPECT_TRUE(h.SetValue(L"Key", Value(1.0)));
  EXPECT_FALSE(h.SetValue(L"KEY", Value(2.0)));
  EXPECT_EQ(h.Count(), 1);
  EXPECT_EQ(h.Keys(0), L"Key") << "the first spelling stays";
  EXPECT_EQ(h.ValueAt(0).rawDouble(), 2.0);
  h.SetValue(L"b", Value::Str(L"B"));
  h.SetValue(L"a", Value::Str(L"A"));
  EXPECT_EQ(h.Keys(1), L"b");
  EXPECT_EQ(h.Keys(2), L"a");
  Value v;
  EXPECT_TRUE(h.TryGetValue(L"B", v));
  EXPECT_EQ(v.wide(), L"B");
  // v still holds B from the look-up before, so this also shows that a miss resets it to Empty.
  EXPECT_FALSE(h.TryGetValue(L"zz", v));
  EXPECT_TRUE(v.isEmpty());
  ASSERT_NE(h.Find(L"a"), nullptr);
  EXPECT_EQ(h.Find(L"nope"), nullptr);

  EXPECT_FALSE(h.Remove(L"zz"));
  // Taking out b at position 1 moves a from position 2 to 1.
  EXPECT_TRUE(h.Remove(L"B"));
  EXPECT_EQ(h.Count(), 2);
  EXPECT_EQ(h.Keys(1), L"a");
  EXPECT_THROW(h.Keys(2), std::out_of_range);

  TUZHash exact(true, false);
  exact.SetValue(L"Key", Value(1.0));
  exact.SetValue(L"KEY", Value(2.0));
  EXPECT_EQ(exact.Count(), 2);
}

TEST(NameMaps, ZHashSortedOrder) {
  TUZHash h(false, true);
  h.SetValue(L"b", Value(2.0));
  h.SetValue(L"a", Value(1.0));
  h.SetValue(L"c", Value(3.0));
  EXPECT_EQ(h.Keys(0), L"a");
  EXPECT_EQ(h.ValueAt(2).rawDouble(), 3.0);
  h.SetValue(L"0", Value(0.0));
  EXPECT_EQ(h.Keys(0), L"0") << "a change sorts again at the next positional read";

  TUZHash copy;
  copy.Assign(h);
  EXPECT_TRUE(copy.SortFlag());
  // Setting a key makes the sorted order stale. The next positional read gives 0, a, A0, b, c,
  // which puts A0 at 2.
  copy.SetValue(L"A0", Value());
  EXPECT_EQ(copy.Keys(2), L"A0");
  EXPECT_EQ(h.Count(), 4) << "the copy is independent";

  TUZHash unsorted(false, false);
  // With the sort flag clear, the order of insertion stands until SortKeys is called. By code
  // points C would come first.
  for (const wchar_t* k : {L"b", L"C", L"a"}) unsorted.SetValue(k, Value());
  EXPECT_EQ(unsorted.Keys(0), L"b");
  unsorted.SortKeys();
  EXPECT_EQ(unsorted.Keys(0), L"a");
  EXPECT_EQ(unsorted.Keys(1), L"b");
  EXPECT_EQ(unsorted.Keys(2), L"C") << "locale collation, not code points";

  unsorted.Clear();
  EXPECT_EQ(unsorted.Count(), 0);
  EXPECT_FALSE(unsorted.CaseSensitive());
}

// Many inserts, removals and re-inserts against a plain model: the table grows,
// reuses removed slots and closes the holes of removed entries, and through all of it
// every key is found (in any case), the key order stays the order of first insertion
// and values stay with their keys.
TEST(NameMaps, ZHashAgreesWithAModelThroughGrowthAndRemovals) {
  TUZHash h(false, false);
  std::vector<std::wstring> order;  // the model: keys in insertion order
  std::map<std::wstring, double> values;
  // The fixed seed gives the same sequence of keys on every run, so a failure can be repeated.
  std::mt19937 rng(42);
  auto keyOf = [](uint32_t n) { return L"key" + std::to_wstring(n); };
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 3000; ++i) {
      const uint32_t n = rng() % 4000;
      const std::wstring key = keyOf(n);
      // Must be asked before values[key] below, which creates the entry.
      const bool isNew = !values.count(key);
      EXPECT_EQ(h.SetValue(key, Value(double(i))), isNew);
      if (isNew) order.push_back(key);
      values[key] = i;
    }
    for (int i = 0; i < 2500; ++i) {
      const std::wstring key = keyOf(rng() % 4000);
      const bool present = values.erase(key) > 0;
      EXPECT_EQ(h.Remove(key), present);
      // The key leaves the model's order as well, so adding it again in a later round puts it at
      // the end, as the table must do.
      if (present) std::erase(order, key);
    }
    ASSERT_EQ(h.Count(), int32_t(values.size()));
    for (int32_t i = 0; i < h.Count(); ++i) {
      ASSERT_EQ(h.Keys(i), order[size_t(i)]);
      ASSERT_EQ(h.ValueAt(i).rawDouble(), values[order[size_t(i)]]);
    }
    // Goes through every key the rounds can draw, so removed and never added keys are looked up
    // too. The capital K makes each hit depend on case folding.
    for (uint32_t n = 0; n < 4000; ++n) {
      std::wstring upper = keyOf(n);
      upper[0] = L'K';
      const Value* found = h.Find(upper);
      const auto it = values.find(keyOf(n));
      ASSERT_EQ(found != nullptr, it != values.end()) << n;
      if (found) {
        EXPECT_EQ(found->rawDouble(), it->second);
      }
    }
  }
  TUZHash copy(h);
  EXPECT_EQ(copy.Count(), h.Count());
  EXPECT_TRUE(copy.Remove(order.front()));
  EXPECT_NE(h.Find(order.front()), nullptr) << "the copy is independent";
  h.Clear();
  EXPECT_EQ(h.Find(order.back()), nullptr);
  EXPECT_TRUE(h.SetValue(order.back(), Value(1.0)));
  EXPECT_EQ(h.Count(), 1);
}

// Removals take their keys out of the key order whenever the order is next read: a
// key dropped from the order only stays findable and leaves the order alone when it is
// removed later; positional reads, sorting and copies between removals see the order
// without the removed keys.
TEST(NameMaps, ZHashKeyOrderAfterRemovalsAndOrderOnlyDrops) {
  TUZHash h(false, false);
  for (const wchar_t* k : {L"a", L"b", L"c", L"d", L"e", L"f"}) h.SetValue(k, Value());
  EXPECT_TRUE(h.Remove(L"b"));
  // With b gone the order is a, c, d, e, f, so position 1 is c.
  h.DeleteKeyAt(1);  // "c": out of the order, still in the table
  EXPECT_NE(h.Find(L"c"), nullptr);
  EXPECT_EQ(h.Keys(1), L"d");
  EXPECT_TRUE(h.Remove(L"c"));
  EXPECT_TRUE(h.Remove(L"e"));
  EXPECT_EQ(h.Count(), 3);
  // Copied while c and e are removed but the order has not been read since; the copy must not
  // bring them back.
  TUZHash copy(h);
  EXPECT_EQ(copy.Keys(0), L"a");
  EXPECT_EQ(copy.Keys(1), L"d");
  EXPECT_EQ(copy.Keys(2), L"f");
  EXPECT_TRUE(h.Remove(L"a"));
  // Sorting has to cope with a, removed just before and not yet taken out by a positional read.
  h.SortKeys();
  EXPECT_EQ(h.Keys(0), L"d");
  EXPECT_EQ(h.Keys(1), L"f");
  EXPECT_THROW(h.Keys(2), std::out_of_range);

  // Many keys removed one after another, then the order read once.
  TUZHash many(false, false);
  for (int i = 0; i < 50000; ++i) many.SetValue(L"k" + std::to_wstring(i), Value(double(i)));
  // Removes the even numbers, so position p then holds k(2p + 1): position 100 is k201 and
  // position 24999 is k49999.
  for (int i = 0; i < 50000; i += 2) ASSERT_TRUE(many.Remove(L"k" + std::to_wstring(i)));
  ASSERT_EQ(many.Count(), 25000);
  EXPECT_EQ(many.Keys(0), L"k1");
  EXPECT_EQ(many.Keys(24999), L"k49999");
  EXPECT_EQ(many.ValueAt(100).rawDouble(), 201.0);
  EXPECT_TRUE(many.SetValue(L"k0", Value(-1.0)));
  EXPECT_EQ(many.Keys(25000), L"k0") << "a key added again goes to the end of the order";
}

}  // namespace
}  // namespace trova

/*
 * Exercises the value type from two sides: what kind and payload a value reports, and how copies
 * share what they hold. Texts and arrays share storage between copies, an array separates when
 * written, and an object keeps a COM reference per holder. Allocation counts, reference counts and
 * storage addresses make this sharing visible. The threaded tests copy and drop texts at the same
 * time, then join before the results are read.
 */
#include "trova/common/value.h"

#include <gtest/gtest.h>
#include <oaidl.h>

#include <thread>
#include <vector>

#include "trova/common/test_support.h"

namespace trova {
namespace {

// A COM object that only counts its references.
class CountingDispatch : public IDispatch {
 public:
  // Starts at 1 for the test's own reference, so a count of 1 at the end means that the values
  // gave back what they took. A plain integer will do because one thread uses it.
  ULONG refs = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    // COM asks for a null result pointer together with this failure code.
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Does not delete at zero, since the object lives on the test's stack.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
};

TEST(Value, CopiesOfNumbersAndTextsDoNotAllocate) {
  // The sources are built before the counter is read, because making them may allocate; the loop
  // then measures nothing but copies, moves and assignments.
  const Value number(2.5), integer = Value::Int32(7), text = Value::Str(L"some longer script text");
  const Value arr = Value::NewArray(VType::Variant, {{0, 3}});
  (void)Value::Str(L"");  // the shared empty text is made once
  const long before = test::ThreadAllocations();
  for (int i = 0; i < 100; ++i) {
    Value a = number, b = integer, c = text, d = arr;
    Value moved = std::move(c);
    // Assigning over a value that shares an array, then over a number, covers the release of the
    // old content as well as the taking of the new.
    a = b;
    b = moved;
    EXPECT_EQ(moved.wide(), text.wide());
  }
  EXPECT_EQ(test::ThreadAllocations(), before);
  EXPECT_EQ(Value::Str(L"").wide(), L"");
  EXPECT_EQ(test::ThreadAllocations(), before) << "an empty text is shared";
}

TEST(Value, KindsAndPayloads) {
  struct Row {
    Value v;
    VType type;
    bool integral, number, string;
  };
  // The flags do not follow from one another: Currency and Date are numbers but not integral, an
  // error code is both, and Empty is none of the three.
  const Row rows[] = {
      {Value(), VType::Empty, false, false, false},
      {Value::MakeNull(), VType::Null, false, false, false},
      {Value::Int32(-5), VType::Integer, true, true, false},
      {Value::Int64(1ll << 40), VType::Int64, true, true, false},
      {Value::Bool(true), VType::Boolean, true, true, false},
      {Value::ErrorCode(-1), VType::Error, true, true, false},
      {Value::Integral(VType::Currency, 15000), VType::Currency, false, true, false},
      {Value::Real(VType::Date, 45296.5), VType::Date, false, true, false},
      {Value(1.5), VType::Double, false, true, false},
      {Value::Str(L"x"), VType::UStr, false, false, true},
      {Value::OleText(L"x"), VType::OleStr, false, false, true},
      {Value::AnsiBytes("x"), VType::AStr, false, false, true},
      {Value::Object(nullptr), VType::Dispatch, false, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(int(r.type));
    EXPECT_EQ(r.v.type(), r.type);
    EXPECT_EQ(r.v.isIntegral(), r.integral);
    EXPECT_EQ(r.v.isNumber(), r.number);
    EXPECT_EQ(r.v.isString(), r.string);
  }
  // A null object keeps the type Dispatch, so isNothing is what tells it from a live one.
  EXPECT_TRUE(Value::Object(nullptr).isNothing());
  // The payload is 1, not the -1 that COM uses for VARIANT_TRUE.
  EXPECT_EQ(Value::Bool(true).rawInt(), 1);
  EXPECT_EQ(Value::AnsiBytes("ab").bytes(), "ab");
}

TEST(Value, ObjectsAreReferenceCounted) {
  CountingDispatch d;
  {
    Value a = Value::Object(&d);
    // One reference is the test's and one is a's, so making the value must add its own.
    EXPECT_EQ(d.refs, 2u);
    Value b = a;
    EXPECT_EQ(d.refs, 3u);
    Value c = std::move(b);
    // A move hands the reference over, so the count stays at 3.
    EXPECT_EQ(d.refs, 3u);
    // b was moved from and holds no reference, so this must not release one; the drop to 2 comes
    // from clearing a, and c still holds its own.
    b = Value(1.0);
    a = Value();
    EXPECT_EQ(d.refs, 2u);
  }
  EXPECT_EQ(d.refs, 1u);
}

TEST(Value, ArraysAreCopiedOnWrite) {
  Value a = Value::NewArray(VType::Variant, {{1, 2}, {0, 3}});
  ASSERT_TRUE(a.isArray());
  EXPECT_EQ(uint16_t(a.type()), uint16_t(VType::Array) | uint16_t(VType::Variant));
  // Each pair is a lower bound and a count, so the array has 2 * 3 = 6 items.
  EXPECT_EQ(a.array().items.size(), 6u);
  EXPECT_EQ(a.array().dims[0].lower, 1);
  a.mutableArray().items[0] = Value::Str(L"first");
  Value b = a;
  EXPECT_EQ(&a.array(), &b.array()) << "a copy shares the storage";
  // Asking for write access is what separates b from a; reading through array() leaves them
  // shared, as the address check above shows.
  b.mutableArray().items[0] = Value(2.0);
  EXPECT_NE(&a.array(), &b.array());
  EXPECT_EQ(a.array().items[0].wide(), L"first");
  EXPECT_EQ(b.array().items[0].rawDouble(), 2.0);
  // b has its own storage by now, so a second write must keep this address; a new one would mean a
  // needless copy.
  const ArrayData* own = &b.array();
  b.mutableArray().items[1] = Value(3.0);
  EXPECT_EQ(&b.array(), own) << "an unshared array is written in place";
}

TEST(Value, SharedTextsSurviveCopiesOnManyThreads) {
  const Value text = Value::Str(L"shared between threads");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&text] {
      // Two holders come and go per round on four threads. A lost count update could free the text
      // early or leave it unreleased.
      for (int i = 0; i < 20000; ++i) {
        Value copy = text;
        Value other = copy;
        (void)other;
      }
    });
  // The lambdas hold text by reference, so the threads must end before it is read for the last
  // time and goes out of scope.
  for (auto& th : threads) th.join();
  EXPECT_EQ(text.wide(), L"shared between threads");
  Value last = text;
  EXPECT_EQ(last.wideString(), L"shared between threads");
}

// Texts made on one thread and dropped on another, many at once (more than the dropped
// storage kept for reuse) and a few at a time, keep their characters and their counts:
// a storage given to a new text while another value still held it would show here.
TEST(Value, TextsMadeAndDroppedOnManyThreadsKeepTheirCharacters) {
  constexpr int kThreads = 4;
  constexpr int kTexts = 3000;
  // Builds a text from thread and index, so characters from another value's storage cannot pass
  // for the right ones.
  auto textOf = [](int t, int i) { return L"text " + std::to_wstring(t) + L"/" + std::to_wstring(i); };
  // Has its full outer size before the threads start, so each thread grows just its own inner
  // vector and no lock is needed.
  std::vector<std::vector<Value>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kTexts; ++i) made[size_t(t)].push_back(Value::Str(textOf(t, i)));
    });
  // The vectors change hands in the second phase, so every maker must have finished first.
  for (auto& th : threads) th.join();
  threads.clear();
  // Each thread drops its neighbour's texts while making and dropping texts of its own.
  std::vector<int> wrong(kThreads, 0);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // The shift by one gives each vector exactly one thread that drops from it, and that thread
      // is not the one that made its texts.
      std::vector<Value>& theirs = made[size_t((t + 1) % kThreads)];
      for (int i = 0; i < kTexts; ++i) {
        theirs[size_t(i)] = Value();
        Value mine = Value::Str(textOf(t, -i));
        Value copy = mine;
        // mine and copy hold the same text, so neither may count as alone. Failures go into the
        // thread's own slot and are checked after the join.
        if (copy.wide() != textOf(t, -i) || mine.holdsTextAlone()) ++wrong[size_t(t)];
      }
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[size_t(t)], 0) << "thread " << t;
  Value alone = Value::Str(L"fresh text");
  // After all the dropping, a new text must start with one holder, even if its storage was used
  // before.
  EXPECT_TRUE(alone.holdsTextAlone());
  EXPECT_EQ(alone.wide(), L"fresh text");
}

// The empty and one-character texts are made once and shared uncounted: however many
// holders come and go (on several threads, as UStr and OleStr), none ever holds one
// alone, so none may change it in place; a text of its own is alone until copied.
TEST(Value, LastingTextsAreNeverHeldAlone) {
  const struct {
    Value value;
    std::wstring_view text;
  } rows[] = {
      {Value::Str(L""), L""},
      {Value::Str(L"a"), L"a"},
      {Value::Str(std::wstring(1, wchar_t(0xE9))), L"\u00e9"},
      {Value::OleText(L"x"), L"x"},
      {Value::Str(std::wstring_view(L"ab").substr(1)), L"b"},
  };
  // The loop runs on rows made before the threads start, so a lasting text is taken from several
  // threads while the row holds it too.
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "text of " << row.text.size() << " characters, type " << int(row.value.type()));
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
      threads.emplace_back([&row] {
        for (int i = 0; i < 5000; ++i) {
          Value copy = row.value;
          // Text with the same type and characters must arrive at the lasting text again; moving
          // it over copy drops one holder and passes on another.
          Value again = Value::Text(row.value.type(), row.text);
          copy = std::move(again);
        }
      });
    for (auto& th : threads) th.join();
    // Would have a single holder if it were counted, so a false answer from holdsTextAlone shows
    // that it is not.
    Value alone = Value::Text(row.value.type(), row.text);
    EXPECT_FALSE(alone.holdsTextAlone());
    EXPECT_FALSE(row.value.holdsTextAlone());
    EXPECT_EQ(alone.wide(), row.text);
    EXPECT_EQ(row.value.wide(), row.text);
  }
  Value own = Value::Str(L"own text");
  // The contrast: a longer text is counted, so it is alone now, shared while copy lives, and alone
  // again after the block.
  EXPECT_TRUE(own.holdsTextAlone());
  {
    const Value copy = own;
    EXPECT_FALSE(own.holdsTextAlone());
  }
  EXPECT_TRUE(own.holdsTextAlone());
  // Passes a temporary string instead of a literal; the resulting text must likewise have one
  // holder.
  Value fromMoved = Value::Str(std::wstring(L"moved in"));
  EXPECT_TRUE(fromMoved.holdsTextAlone());
}

}  // namespace
}  // namespace trova

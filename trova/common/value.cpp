#include "trova/common/value.h"

#include <objbase.h>

#include <atomic>
#include <new>
#include <stdexcept>

#include "trova/common/strconv.h"

namespace trova {

namespace {

// One empty text shared by every empty string value, never freed.
WideText* EmptyWide() noexcept {
  static WideText* const empty = new WideText{{2}, {}, 0, true};
  return empty;
}

// The texts of one character below U+0100, made once and shared by every value (a walk
// over a text's characters makes one per character).
WideText* SingleCharWide(wchar_t c) noexcept {
  static WideText* const* const table = [] {
    auto** t = new WideText*[256];
    for (int i = 0; i < 256; ++i) t[i] = new WideText{{2}, std::wstring(1, wchar_t(i)), 0, true};
    return t;
  }();
  return table[size_t(c)];
}

// Text nodes are all one size, and one is made and dropped for nearly every new text.
// The heap takes a lock and searches its free lists for each; dropped nodes wait in a
// bounded list for the next texts instead.
class TextNodePool {
 public:
  void* Take() {
    void* node = nullptr;
    if (TryLock()) {
      if (count_ > 0) node = kept_[--count_];
      Unlock();
    }
    return node ? node : ::operator new(sizeof(WideText));
  }

  void Give(void* node) noexcept {
    bool kept = false;
    if (TryLock()) {
      kept = count_ < kKept;
      if (kept) kept_[count_++] = node;
      Unlock();
    }
    if (!kept) ::operator delete(node);
  }

 private:
  static constexpr size_t kKept = 1024;

  // Held for a few instructions only. A thread that does not get it soon goes to the heap
  // instead: nothing ever waits on the list, not even for a thread ended by force while
  // it held it.
  bool TryLock() noexcept {
    for (int spins = 0; spins < 64; ++spins) {
      if (!busy_.exchange(true, std::memory_order_acquire)) return true;
      YieldProcessor();
    }
    return false;
  }
  void Unlock() noexcept { busy_.store(false, std::memory_order_release); }

  std::atomic<bool> busy_{false};
  size_t count_ = 0;
  void* kept_[kKept];
};

// Never destroyed: texts are dropped until the very end of the process.
TextNodePool& TextNodes() {
  static TextNodePool* const pool = new TextNodePool;
  return *pool;
}

WideText* NewWideText(std::wstring&& text) {
  return new (TextNodes().Take()) WideText{{1}, std::move(text)};
}

// The shared storage for a text when there is one, else nullptr.
WideText* SharedStorageFor(std::wstring_view s) noexcept {
  if (s.empty()) return EmptyWide();
  if (s.size() == 1 && s[0] < 0x100) return SingleCharWide(s[0]);
  return nullptr;
}

}  // namespace

bool Value::isIntegral() const noexcept {
  switch (type_) {
    case VType::SmallInt: case VType::Integer: case VType::ShortInt: case VType::Byte:
    case VType::Word: case VType::LongWord: case VType::Int64: case VType::UInt64:
    case VType::Boolean: case VType::Error:
      return true;
    default:
      return false;
  }
}

bool Value::isNumber() const noexcept {
  switch (type_) {
    case VType::Single: case VType::Double: case VType::Currency: case VType::Date:
      return true;
    default:
      return isIntegral();
  }
}

Value Value::Str(std::wstring&& s) {
  Value v;
  WideText* shared = SharedStorageFor(s);
  v.u_.wide = shared ? shared : NewWideText(std::move(s));
  v.type_ = VType::UStr;
  return v;
}

Value Value::Text(VType t, std::wstring_view s) {
  Value v;
  WideText* shared = SharedStorageFor(s);
  v.u_.wide = shared ? shared : NewWideText(std::wstring(s));
  v.type_ = (t == VType::OleStr) ? VType::OleStr : VType::UStr;
  return v;
}

Value Value::AnsiBytes(std::string_view bytes) {
  Value v;
  v.u_.bytes = new ByteText{{1}, std::string(bytes)};
  v.type_ = VType::AStr;
  return v;
}

Value Value::Object(IDispatch* d) {
  Value v;
  v.type_ = VType::Dispatch;
  v.u_.obj = reinterpret_cast<IUnknown*>(d);
  if (d) d->AddRef();
  return v;
}

Value Value::UnknownObject(IUnknown* u) {
  Value v;
  v.type_ = VType::Unknown;
  v.u_.obj = u;
  if (u) u->AddRef();
  return v;
}

Value Value::NewArray(VType elemType, std::vector<ArrayDim> dims) {
  size_t total = dims.empty() ? 0 : 1;
  for (const auto& d : dims) {
    if (d.count < 0) throw std::length_error("negative array dimension");
    total *= size_t(d.count);
  }
  auto* a = new ArrayData;
  a->elemType = elemType;
  a->dims = std::move(dims);
  try {
    a->items.resize(total);
  } catch (...) {
    delete a;
    throw;
  }
  return FromArray(a);
}

void Value::addRef() const noexcept {
  switch (type_) {
    case VType::UStr:
    case VType::OleStr:
      if (!u_.wide->lasting) u_.wide->refs.fetch_add(1, std::memory_order_relaxed);
      break;
    case VType::AStr:
      u_.bytes->refs.fetch_add(1, std::memory_order_relaxed);
      break;
    case VType::Dispatch:
    case VType::Unknown:
      if (u_.obj) u_.obj->AddRef();
      break;
    default:
      if (isArray()) u_.arr->refs.fetch_add(1, std::memory_order_relaxed);
      break;
  }
}

void Value::DeleteText(WideText* text) noexcept {
  text->~WideText();
  TextNodes().Give(text);
}

void Value::release() noexcept {
  switch (type_) {
    case VType::UStr:
    case VType::OleStr:
      if (!u_.wide->lasting && u_.wide->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) DeleteText(u_.wide);
      break;
    case VType::AStr:
      if (u_.bytes->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete u_.bytes;
      break;
    case VType::Dispatch:
    case VType::Unknown:
      if (u_.obj) u_.obj->Release();
      break;
    default:
      if (isArray() && u_.arr->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete u_.arr;
      break;
  }
  type_ = VType::Empty;
  u_.i = 0;
}

ArrayData& Value::mutableArray() {
  if (u_.arr->refs.load(std::memory_order_acquire) != 1) {
    auto* copy = new ArrayData;
    copy->elemType = u_.arr->elemType;
    try {
      copy->dims = u_.arr->dims;
      copy->items = u_.arr->items;
    } catch (...) {
      delete copy;
      throw;
    }
    if (u_.arr->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete u_.arr;
    u_.arr = copy;
  }
  return *u_.arr;
}

}  // namespace trova

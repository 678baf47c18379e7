// Script values: a tagged value that follows the OLE Variant rules scripts rely on,
// converted to a real VARIANT only at COM, DLL and SAFEARRAY boundaries (value_com.h).
// Copies are cheap: texts and arrays are shared, reference-counted and copy-on-write,
// so reading a variable or adding two numbers never allocates.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct IUnknown;
struct IDispatch;

namespace trova {

// The codes scripts see through VARTYPE (OLE Variant codes, plus 256/258 for the
// two native string kinds). An array's code is Array | element code.
enum class VType : uint16_t {
  Empty = 0,
  Null = 1,
  SmallInt = 2,   // 16-bit
  Integer = 3,    // 32-bit
  Single = 4,
  Double = 5,
  Currency = 6,   // stored scaled by 10000
  Date = 7,       // OLE date (days since 1899-12-30)
  OleStr = 8,     // text that came from COM
  Dispatch = 9,   // object; a null pointer is NOTHING
  Error = 10,     // SCODE
  Boolean = 11,   // holds 1 (TRUE) or 0 (FALSE)
  Variant = 12,   // element code of a variant array only
  Unknown = 13,
  ShortInt = 16,
  Byte = 17,
  Word = 18,
  LongWord = 19,
  Int64 = 20,
  UInt64 = 21,
  AStr = 256,     // byte string in the system ANSI code page
  UStr = 258,     // the normal script text
  Array = 0x2000,
};

class Value;

// Shared, immutable character storage of a text value. Only the one value that holds a
// text alone may change it (append in place). flags: facts about the characters that a
// user of the text found and keeps with it (0: nothing known); they stay true while
// the text is shared and unchanged, and whoever changes it keeps them right.
template <class Ch>
struct SharedText {
  std::atomic<int32_t> refs;
  std::basic_string<Ch> text;
  uint8_t flags = 0;
  // Made once and never freed (the empty and the one-character texts): holders do not
  // count themselves, and refs stays above 1, so that no holder ever holds it alone.
  bool lasting = false;
};
// SharedText::flags bits, one per fact; each is set by the code that scanned for it.
constexpr uint8_t kTextHoldsNoMark = 1;        // no "<#" special-character mark (evaluator)
constexpr uint8_t kTextHoldsNoSurrogates = 2;  // no UTF-16 surrogate (code-point counting)
using WideText = SharedText<wchar_t>;
using ByteText = SharedText<char>;

// One dimension of a variant array.
struct ArrayDim {
  int32_t lower = 0;
  int32_t count = 0;  // 0 = empty dimension
};

// Storage of a variant array: elements in row-major order (last index fastest).
struct ArrayData {
  std::atomic<int32_t> refs{1};
  VType elemType = VType::Variant;
  std::vector<ArrayDim> dims;
  std::vector<Value> items;
};

class Value {
 public:
  Value() noexcept : type_(VType::Empty) { u_.i = 0; }
  explicit Value(double d) noexcept : type_(VType::Double) { u_.d = d; }
  ~Value() { if (NeedsRef(type_)) releaseShared(); }

  Value(const Value& o) noexcept : type_(o.type_), u_(o.u_) { if (NeedsRef(type_)) addRefShared(); }
  Value(Value&& o) noexcept : type_(o.type_), u_(o.u_) { o.type_ = VType::Empty; o.u_.i = 0; }
  Value& operator=(const Value& o) noexcept {
    if (!NeedsRef(type_) && !NeedsRef(o.type_)) {  // numbers and the like: a plain copy
      type_ = o.type_;
      u_ = o.u_;
    } else if (this != &o) {
      Value tmp(o);
      swap(tmp);
    }
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    if (this == &o) return *this;
    if (!NeedsRef(type_)) {  // nothing to release here: take o's payload
      type_ = o.type_;
      u_ = o.u_;
      o.type_ = VType::Empty;
      o.u_.i = 0;
    } else {
      Value tmp(std::move(o));
      swap(tmp);
    }
    return *this;
  }
  void swap(Value& o) noexcept { std::swap(type_, o.type_); std::swap(u_, o.u_); }
  // Holds the Double d; what it held goes as an assignment lets it go (no temporary).
  void SetDouble(double d) noexcept {
    if (NeedsRef(type_)) releaseShared();
    type_ = VType::Double;
    u_.d = d;
  }

  // Makers.
  static Value MakeNull() noexcept { Value v; v.type_ = VType::Null; return v; }
  static Value Int32(int32_t i) noexcept { return Integral(VType::Integer, i); }
  static Value Int64(int64_t i) noexcept { return Integral(VType::Int64, i); }
  static Value Bool(bool b) noexcept { return Integral(VType::Boolean, b ? 1 : 0); }
  static Value ErrorCode(int32_t scode) noexcept { return Integral(VType::Error, scode); }
  // Any integral code (SmallInt, Integer, ShortInt, Byte, Word, LongWord, Int64, UInt64,
  // Currency as scaled value, Boolean, Error).
  static Value Integral(VType t, int64_t i) noexcept { Value v; v.type_ = t; v.u_.i = i; return v; }
  // Double, Single or Date.
  static Value Real(VType t, double d) noexcept { Value v; v.type_ = t; v.u_.d = d; return v; }
  static Value Str(std::wstring_view s) { return Text(VType::UStr, s); }
  static Value Str(std::wstring&& s);
  // A literal would otherwise match both overloads above.
  static Value Str(const wchar_t* s) { return Text(VType::UStr, s); }
  static Value OleText(std::wstring_view s) { return Text(VType::OleStr, s); }
  static Value AnsiBytes(std::string_view bytes);
  static Value Text(VType t, std::wstring_view s);  // t = UStr or OleStr
  static Value Object(IDispatch* d);                // AddRefs; nullptr = NOTHING
  static Value UnknownObject(IUnknown* u);          // AddRefs
  static Value FromArray(ArrayData* a) noexcept {   // takes over one reference
    Value v; v.type_ = static_cast<VType>(uint16_t(VType::Array) | uint16_t(a->elemType));
    v.u_.arr = a; return v;
  }
  static Value NewArray(VType elemType, std::vector<ArrayDim> dims);  // elements Empty

  // Kind tests.
  VType type() const noexcept { return type_; }
  bool isEmpty() const noexcept { return type_ == VType::Empty; }
  bool isNull() const noexcept { return type_ == VType::Null; }
  bool isDouble() const noexcept { return type_ == VType::Double; }
  bool isUStr() const noexcept { return type_ == VType::UStr; }
  bool isWideText() const noexcept { return type_ == VType::UStr || type_ == VType::OleStr; }
  bool isAnsi() const noexcept { return type_ == VType::AStr; }
  bool isString() const noexcept { return isWideText() || isAnsi(); }
  bool isDispatch() const noexcept { return type_ == VType::Dispatch; }
  bool isNothing() const noexcept { return type_ == VType::Dispatch && u_.obj == nullptr; }
  bool isObject() const noexcept { return type_ == VType::Dispatch || type_ == VType::Unknown; }
  bool isArray() const noexcept { return (uint16_t(type_) & uint16_t(VType::Array)) != 0; }
  bool isIntegral() const noexcept;  // SmallInt..UInt64, Boolean, Error (not Currency)
  bool isNumber() const noexcept;    // integral, Single, Double, Currency, Date

  // Unchecked payload access: call only after testing the kind.
  double rawDouble() const noexcept { return u_.d; }
  int64_t rawInt() const noexcept { return u_.i; }
  std::wstring_view wide() const noexcept { return u_.wide->text; }
  const std::wstring& wideString() const noexcept { return u_.wide->text; }
  std::string_view bytes() const noexcept { return u_.bytes->text; }
  IUnknown* object() const noexcept { return u_.obj; }
  IDispatch* dispatch() const noexcept { return reinterpret_cast<IDispatch*>(u_.obj); }
  const ArrayData& array() const noexcept { return *u_.arr; }
  ArrayData& mutableArray();  // unshares first (copy-on-write)

  // A UStr or OleStr whose characters this value alone holds: they may be changed in
  // place (the one-character and empty texts are shared by all values, never alone).
  bool holdsTextAlone() const noexcept {
    return isWideText() && u_.wide->refs.load(std::memory_order_acquire) == 1;
  }
  // Call only when holdsTextAlone().
  std::wstring& textHeldAlone() noexcept { return u_.wide->text; }
  // The flags of a text's storage (SharedText::flags); call only on a wide text.
  uint8_t textFlags() const noexcept { return u_.wide->flags; }
  void setTextFlags(uint8_t flags) const noexcept { u_.wide->flags = flags; }

 private:
  // Kinds that share storage: OleStr, Dispatch, Unknown, AStr, UStr and every array.
  static constexpr bool NeedsRef(VType t) noexcept {
    const auto c = uint16_t(t);
    return c >= 256 || (c < 16 && ((0x2300u >> c) & 1u));
  }
  void addRef() const noexcept;
  void release() noexcept;
  // The same, with the most frequent kind (a text) handled in line.
  void addRefShared() const noexcept {
    if (type_ != VType::UStr) addRef();
    else if (!u_.wide->lasting) u_.wide->refs.fetch_add(1, std::memory_order_relaxed);
  }
  void releaseShared() noexcept {
    if (type_ != VType::UStr) return release();
    if (!u_.wide->lasting && u_.wide->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) DeleteText(u_.wide);
    type_ = VType::Empty;
    u_.i = 0;
  }
  static void DeleteText(WideText* text) noexcept;

  VType type_;
  union Payload {
    int64_t i;
    double d;
    IUnknown* obj;
    WideText* wide;
    ByteText* bytes;
    ArrayData* arr;
  } u_;
};

}  // namespace trova

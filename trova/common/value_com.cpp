/*
 * Converts script values to VARIANTs and back, recursing where arrays and variants hold one
 * another. Outward, ValueToVariant fills scalars itself and passes arrays to ArrayToSafeArray,
 * which calls it again for each element. Inward, TryValueFromVariant sorts out arrays, references
 * and plain payloads, and ScalarFromMemory reads one typed item from an address, so array
 * elements, by-reference targets and VARIANT payloads share one decoder. Both array paths use
 * Transposer to pair row-major items with SAFEARRAY slots. Inward, the result is assigned only on
 * success.
 */
#include "trova/common/value_com.h"

#include <climits>
#include <cstring>
#include <vector>

#include "trova/common/strconv.h"

namespace trova {

namespace {

// Destroys the SAFEARRAY on an early return, with the elements already stored in it; release()
// hands it on instead.
struct SafeArrayOwner {
  SAFEARRAY* p = nullptr;
  ~SafeArrayOwner() { if (p) SafeArrayDestroy(p); }
  SAFEARRAY* release() { SAFEARRAY* r = p; p = nullptr; return r; }
};

// Keeps the array locked while its memory is in use. SafeArrayDestroy refuses a locked array, so
// in ArrayToSafeArray the inner scope ends this lock before the owner goes.
struct SafeArrayData {
  SAFEARRAY* psa;
  void* data = nullptr;
  explicit SafeArrayData(SAFEARRAY* a) : psa(a) {}
  HRESULT lock() { return SafeArrayAccessData(psa, &data); }
  ~SafeArrayData() { if (data) SafeArrayUnaccessData(psa); }
};

// Walks the elements in row-major order (last index fastest) and yields, for each, the
// element's offset in column-major order (first index fastest).
class Transposer {
 public:
  // Strides grow from the first dimension: counts {2, 3} give strides {1, 2}, so the walk yields
  // 0, 2, 4, 1, 3, 5. dims is held by reference and must outlive the walker.
  explicit Transposer(const std::vector<ArrayDim>& dims) : dims_(dims), idx_(dims.size(), 0) {
    stride_.resize(dims.size());
    size_t s = 1;
    for (size_t d = 0; d < dims.size(); ++d) { stride_[d] = s; s *= size_t(dims[d].count); }
  }
  size_t offset() const noexcept { return off_; }
  // Works like an odometer, from the last index back. An index that runs over takes back its count
  // - 1 steps and carries to the one before it. After the last element the offset is 0 again.
  void next() noexcept {
    for (size_t d = dims_.size(); d-- > 0;) {
      if (++idx_[d] < size_t(dims_[d].count)) { off_ += stride_[d]; return; }
      off_ -= stride_[d] * (idx_[d] - 1);
      idx_[d] = 0;
    }
  }

 private:
  const std::vector<ArrayDim>& dims_;
  std::vector<size_t> idx_;
  std::vector<size_t> stride_;
  size_t off_ = 0;
};

// Empty means "no element kind" here, so VT_EMPTY and VT_NULL give it as well as unknown types.
// Decimals have no kind of their own and become Double.
VType VTypeOfVarType(VARTYPE vt) noexcept {
  switch (vt) {
    case VT_I2: return VType::SmallInt;
    case VT_I4: case VT_INT: case VT_HRESULT: return VType::Integer;
    case VT_R4: return VType::Single;
    case VT_R8: case VT_DECIMAL: return VType::Double;
    case VT_CY: return VType::Currency;
    case VT_DATE: return VType::Date;
    case VT_BSTR: return VType::OleStr;
    case VT_DISPATCH: return VType::Dispatch;
    case VT_ERROR: return VType::Error;
    case VT_BOOL: return VType::Boolean;
    case VT_VARIANT: return VType::Variant;
    case VT_UNKNOWN: return VType::Unknown;
    case VT_I1: return VType::ShortInt;
    case VT_UI1: return VType::Byte;
    case VT_UI2: return VType::Word;
    case VT_UI4: case VT_UINT: return VType::LongWord;
    case VT_I8: return VType::Int64;
    case VT_UI8: return VType::UInt64;
    default: return VType::Empty;
  }
}

// A scalar of type vt stored at p (a SAFEARRAY element or a VT_BYREF target).
HRESULT ScalarFromMemory(VARTYPE vt, const void* p, Value& out) {
  switch (vt) {
    case VT_EMPTY: out = Value(); return S_OK;
    case VT_NULL: out = Value::MakeNull(); return S_OK;
    case VT_I2: out = Value::Integral(VType::SmallInt, *static_cast<const SHORT*>(p)); return S_OK;
    case VT_I4: case VT_INT: case VT_HRESULT:
      out = Value::Int32(*static_cast<const LONG*>(p));
      return S_OK;
    case VT_R4: out = Value::Real(VType::Single, *static_cast<const FLOAT*>(p)); return S_OK;
    case VT_R8: out = Value(*static_cast<const DOUBLE*>(p)); return S_OK;
    case VT_CY: out = Value::Integral(VType::Currency, static_cast<const CY*>(p)->int64); return S_OK;
    case VT_DATE: out = Value::Real(VType::Date, *static_cast<const DATE*>(p)); return S_OK;
    case VT_BSTR: {
      const BSTR b = *static_cast<const BSTR*>(p);
      // The BSTR's own length is used, so embedded zero characters survive; a null BSTR counts as
      // empty text.
      out = Value::OleText(b ? std::wstring_view(b, SysStringLen(b)) : std::wstring_view());
      return S_OK;
    }
    case VT_DISPATCH: out = Value::Object(*static_cast<IDispatch* const*>(p)); return S_OK;
    case VT_UNKNOWN: out = Value::UnknownObject(*static_cast<IUnknown* const*>(p)); return S_OK;
    case VT_ERROR: out = Value::ErrorCode(*static_cast<const SCODE*>(p)); return S_OK;
    case VT_BOOL: out = Value::Bool(*static_cast<const VARIANT_BOOL*>(p) != VARIANT_FALSE); return S_OK;
    case VT_I1: out = Value::Integral(VType::ShortInt, *static_cast<const signed char*>(p)); return S_OK;
    case VT_UI1: out = Value::Integral(VType::Byte, *static_cast<const BYTE*>(p)); return S_OK;
    case VT_UI2: out = Value::Integral(VType::Word, *static_cast<const USHORT*>(p)); return S_OK;
    case VT_UI4: case VT_UINT:
      out = Value::Integral(VType::LongWord, *static_cast<const ULONG*>(p));
      return S_OK;
    case VT_I8: out = Value::Int64(*static_cast<const LONGLONG*>(p)); return S_OK;
    case VT_UI8:
      out = Value::Integral(VType::UInt64, int64_t(*static_cast<const ULONGLONG*>(p)));
      return S_OK;
    case VT_DECIMAL: {
      double d = 0;
      const HRESULT hr = VarR8FromDec(const_cast<DECIMAL*>(static_cast<const DECIMAL*>(p)), &d);
      if (FAILED(hr)) return hr;
      out = Value(d);
      return S_OK;
    }
    // Back through the full decoder, since an element may itself hold an array or a reference.
    case VT_VARIANT: return TryValueFromVariant(*static_cast<const VARIANT*>(p), out);
    default: return DISP_E_BADVARTYPE;
  }
}

HRESULT ArrayFromSafeArray(const SAFEARRAY* csa, VARTYPE vt, Value& out) {
  SAFEARRAY* psa = const_cast<SAFEARRAY*>(csa);
  // A null pointer is an array without elements, not an error; its kind is Variant if vt has none.
  if (!psa) {
    out = Value::NewArray(VTypeOfVarType(vt) == VType::Empty ? VType::Variant : VTypeOfVarType(vt),
                          {ArrayDim{0, 0}});
    return S_OK;
  }
  if (vt == VT_EMPTY) {
    HRESULT hr = SafeArrayGetVartype(psa, &vt);
    if (FAILED(hr)) return hr;
  }
  const VType et = VTypeOfVarType(vt);
  if (et == VType::Empty) return DISP_E_BADVARTYPE;
  const UINT nd = SafeArrayGetDim(psa);
  std::vector<ArrayDim> dims(nd);
  for (UINT d = 0; d < nd; ++d) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(psa, d + 1, &lo);
    SafeArrayGetUBound(psa, d + 1, &hi);
    // Dimensions are numbered from 1 and their bounds are inclusive: -1 to 1 gives count 3, 0 to
    // -1 (an empty dimension) gives 0.
    dims[d] = ArrayDim{int32_t(lo), int32_t(hi - lo + 1 > 0 ? hi - lo + 1 : 0)};
  }
  Value arr = Value::NewArray(et == VType::Double && vt == VT_DECIMAL ? VType::Double : et, dims);
  ArrayData& a = arr.mutableArray();
  if (!a.items.empty()) {
    SafeArrayData data(psa);
    HRESULT hr = data.lock();
    if (FAILED(hr)) return hr;
    const UINT size = SafeArrayGetElemsize(psa);
    const auto* base = static_cast<const unsigned char*>(data.data);
    Transposer t(a.dims);
    for (auto& item : a.items) {
      hr = ScalarFromMemory(vt, base + t.offset() * size, item);
      if (FAILED(hr)) return hr;
      t.next();
    }
  }
  out = std::move(arr);
  return S_OK;
}

// Expects out to be initialised and writes it only at the end, so a failure leaves it VT_EMPTY
// with nothing to free.
HRESULT ArrayToSafeArray(const ArrayData& a, VARIANT* out) {
  VARTYPE vt = a.elemType == VType::AStr || a.elemType == VType::UStr ? VARTYPE(VT_BSTR)
                                                                      : VarTypeOf(a.elemType);
  if (a.elemType == VType::Variant) vt = VT_VARIANT;
  if (vt == VT_EMPTY || vt == VT_NULL) return DISP_E_BADVARTYPE;
  std::vector<SAFEARRAYBOUND> bounds;
  if (a.dims.empty()) {
    // SafeArrayCreate needs at least one dimension, so an array without dimensions gets an empty
    // one.
    bounds.push_back({0, 0});
  } else {
    for (const auto& d : a.dims) bounds.push_back({ULONG(d.count), LONG(d.lower)});
  }
  SafeArrayOwner psa;
  psa.p = SafeArrayCreate(vt, UINT(bounds.size()), bounds.data());
  if (!psa.p) return E_OUTOFMEMORY;
  if (!a.items.empty()) {
    SafeArrayData data(psa.p);
    HRESULT hr = data.lock();
    if (FAILED(hr)) return hr;
    const UINT size = SafeArrayGetElemsize(psa.p);
    auto* base = static_cast<unsigned char*>(data.data);
    Transposer t(a.dims);
    for (const auto& item : a.items) {
      void* slot = base + t.offset() * size;
      VARIANT tmp;
      VariantInit(&tmp);
      hr = ValueToVariant(item, &tmp);
      // An item may differ from the array's element kind: an Empty item in a Double array becomes
      // 0 here. The invariant locale keeps the result independent of the user's regional settings.
      if (SUCCEEDED(hr) && vt != VT_VARIANT && tmp.vt != vt)
        hr = VariantChangeTypeEx(&tmp, &tmp, LOCALE_INVARIANT, 0, vt);
      if (FAILED(hr)) { VariantClear(&tmp); return hr; }
      // A BSTR, object reference or VARIANT content passes from tmp to the slot, hence no
      // VariantClear after success: it would free what the array now holds. New slots are zeroed,
      // so overwriting them loses nothing.
      if (vt == VT_VARIANT) {
        *static_cast<VARIANT*>(slot) = tmp;  // takes over the contents
      } else if (vt == VT_BSTR) {
        *static_cast<BSTR*>(slot) = tmp.bstrVal;
      } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
        *static_cast<IUnknown**>(slot) = tmp.punkVal;
      } else {
        // The scalar members of a VARIANT share one address, so its first size bytes are the
        // value: 2 for VT_I2, 8 for VT_R8.
        std::memcpy(slot, &tmp.llVal, size);
      }
      t.next();
    }
  }
  out->vt = VARTYPE(VT_ARRAY | vt);
  out->parray = psa.release();
  return S_OK;
}

BSTR MakeBstr(std::wstring_view s) {
  return SysAllocStringLen(s.data(), UINT(s.size()));
}

}  // namespace

// The three text kinds share VT_BSTR, so the way back cannot tell them apart. Array codes match no
// case and give VT_EMPTY.
VARTYPE VarTypeOf(VType t) noexcept {
  switch (t) {
    case VType::Empty: return VT_EMPTY;
    case VType::Null: return VT_NULL;
    case VType::SmallInt: return VT_I2;
    case VType::Integer: return VT_I4;
    case VType::Single: return VT_R4;
    case VType::Double: return VT_R8;
    case VType::Currency: return VT_CY;
    case VType::Date: return VT_DATE;
    case VType::OleStr: case VType::UStr: case VType::AStr: return VT_BSTR;
    case VType::Dispatch: return VT_DISPATCH;
    case VType::Error: return VT_ERROR;
    case VType::Boolean: return VT_BOOL;
    case VType::Variant: return VT_VARIANT;
    case VType::Unknown: return VT_UNKNOWN;
    case VType::ShortInt: return VT_I1;
    case VType::Byte: return VT_UI1;
    case VType::Word: return VT_UI2;
    case VType::LongWord: return VT_UI4;
    case VType::Int64: return VT_I8;
    case VType::UInt64: return VT_UI8;
    default: return VT_EMPTY;
  }
}

HRESULT ValueToVariant(const Value& v, VARIANT* out) {
  if (!out) return E_POINTER;
  // Overwrites without releasing, so the caller must have cleared out before. From here on a
  // failure leaves VT_EMPTY, which VariantClear accepts.
  VariantInit(out);
  if (v.isArray()) return ArrayToSafeArray(v.array(), out);
  const int64_t i = v.rawInt();
  switch (v.type()) {
    case VType::Empty: break;
    case VType::Null: out->vt = VT_NULL; break;
    case VType::SmallInt: out->vt = VT_I2; out->iVal = SHORT(i); break;
    case VType::Integer: out->vt = VT_I4; out->lVal = LONG(i); break;
    case VType::Single: out->vt = VT_R4; out->fltVal = FLOAT(v.rawDouble()); break;
    case VType::Double: out->vt = VT_R8; out->dblVal = v.rawDouble(); break;
    case VType::Currency: out->vt = VT_CY; out->cyVal.int64 = i; break;
    case VType::Date: out->vt = VT_DATE; out->date = v.rawDouble(); break;
    case VType::Error: out->vt = VT_ERROR; out->scode = SCODE(i); break;
    case VType::Boolean: out->vt = VT_BOOL; out->boolVal = i ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VType::ShortInt: out->vt = VT_I1; out->cVal = CHAR(i); break;
    case VType::Byte: out->vt = VT_UI1; out->bVal = BYTE(i); break;
    case VType::Word: out->vt = VT_UI2; out->uiVal = USHORT(i); break;
    case VType::LongWord: out->vt = VT_UI4; out->ulVal = ULONG(i); break;
    case VType::Int64: out->vt = VT_I8; out->llVal = i; break;
    // Undoes the signed storage: a payload of -2 leaves as 18446744073709551614.
    case VType::UInt64: out->vt = VT_UI8; out->ullVal = ULONGLONG(i); break;
    case VType::UStr:
    case VType::OleStr:
    case VType::AStr: {
      const BSTR b = v.isAnsi() ? MakeBstr(AnsiToWide(v.bytes())) : MakeBstr(v.wide());
      if (!b) return E_OUTOFMEMORY;
      out->vt = VT_BSTR;
      out->bstrVal = b;
      break;
    }
    case VType::Dispatch:
      out->vt = VT_DISPATCH;
      out->pdispVal = v.dispatch();
      // NOTHING travels as VT_DISPATCH with a null pointer, which has no reference to count.
      if (out->pdispVal) out->pdispVal->AddRef();
      break;
    case VType::Unknown:
      out->vt = VT_UNKNOWN;
      out->punkVal = v.object();
      if (out->punkVal) out->punkVal->AddRef();
      break;
    default:
      return DISP_E_BADVARTYPE;
  }
  return S_OK;
}

HRESULT TryValueFromVariant(const VARIANT& v, Value& out) {
  const VARTYPE vt = v.vt;
  const VARTYPE base = VARTYPE(vt & VT_TYPEMASK);
  // Tested before VT_BYREF because an array can be by reference too; a null at either pointer
  // level reads as an empty array.
  if (vt & VT_ARRAY) {
    const SAFEARRAY* psa = (vt & VT_BYREF) ? (v.pparray ? *v.pparray : nullptr) : v.parray;
    return ArrayFromSafeArray(psa, base, out);
  }
  if (vt & VT_BYREF) {
    if (!v.byref) return E_POINTER;
    return ScalarFromMemory(base, v.byref, out);
  }
  // A DECIMAL spans the whole VARIANT, overlapping vt, so it starts before the address used for
  // other payloads.
  if (vt == VT_DECIMAL) return ScalarFromMemory(VT_DECIMAL, &v.decVal, out);
  // A VARIANT holds another only by reference; going on would read the payload as a whole VARIANT.
  if (vt == VT_VARIANT) return DISP_E_BADVARTYPE;
  return ScalarFromMemory(vt, &v.lVal, out);
}

// A failed conversion looks the same as a VARIANT that carried that code as VT_ERROR; code that
// must tell them apart calls TryValueFromVariant.
Value ValueFromVariant(const VARIANT& v) {
  Value out;
  const HRESULT hr = TryValueFromVariant(v, out);
  if (FAILED(hr)) return Value::ErrorCode(int32_t(hr));
  return out;
}

}  // namespace trova

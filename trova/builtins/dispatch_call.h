// Late-bound calls on the platform's automation objects that builtins drive themselves
// (the speech voice and recognizer): members called by name, owners for the interface
// pointers and VARIANTs involved.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <string>
#include <utility>

namespace trova {

// Owner of one interface pointer.
template <class T>
class ComRef {
 public:
  ComRef() = default;
  explicit ComRef(T* adopted) : p_(adopted) {}
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ComRef(ComRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComRef& operator=(ComRef&& o) noexcept {
    if (this != &o) {
      Reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  ~ComRef() { Reset(); }

  void Reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** Put() {
    Reset();
    return &p_;
  }

 private:
  T* p_ = nullptr;
};

// Owner of one VARIANT (cleared on destruction).
class TVariant {
 public:
  TVariant() { VariantInit(&v_); }
  explicit TVariant(int32_t i) : TVariant() {
    v_.vt = VT_I4;
    v_.lVal = i;
  }
  explicit TVariant(const std::wstring& text);
  static TVariant Bool(bool b);
  TVariant(const TVariant&) = delete;
  TVariant& operator=(const TVariant&) = delete;
  TVariant(TVariant&& o) noexcept : v_(o.v_) { VariantInit(&o.v_); }
  ~TVariant() { VariantClear(&v_); }

  // For a call's result: the old value cleared first.
  VARIANT* Out() {
    VariantClear(&v_);
    return &v_;
  }
  const VARIANT& get() const { return v_; }
  // The object it holds (AddRef'd), or an empty ref.
  ComRef<IDispatch> Object() const;
  // Its text (empty when it converts to none).
  std::wstring Text() const;
  // Its value as a truth value (false when it converts to none).
  bool Truth() const;

 private:
  VARIANT v_;
};

// Calls member `name` of `object` with `kind` (DISPATCH_METHOD, DISPATCH_PROPERTYGET,
// DISPATCH_PROPERTYPUTREF ...); the arguments in their natural order. result may be
// nullptr. The HRESULT of the look-up or the call.
HRESULT CallMember(IDispatch* object, const wchar_t* name, WORD kind, const VARIANT* args, UINT count,
                   VARIANT* result);

template <class... A>
HRESULT CallMethod(IDispatch* object, const wchar_t* name, VARIANT* result, const A&... args) {
  const VARIANT list[] = {args.get()..., VARIANT{}};
  return CallMember(object, name, DISPATCH_METHOD, list, sizeof...(A), result);
}

// The automation object of a class name (ProgID), created in this apartment.
HRESULT CreateAutomationObject(const wchar_t* progId, ComRef<IDispatch>& object);

// "OLE error 0x8000FFFF" style text of a failed call.
std::wstring ComFailureText(HRESULT hr);

}  // namespace trova

// Late-bound calls on the platform's automation objects that builtins drive themselves
// (the speech voice and recognizer): members called by name, owners for the interface
// pointers and VARIANTs involved.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <cstdint>
#include <string>
#include <utility>

namespace trova {

using Microsoft::WRL::ComPtr;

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
  ComPtr<IDispatch> Object() const;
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
HRESULT CreateAutomationObject(const wchar_t* progId, ComPtr<IDispatch>& object);

// "OLE error 0x8000FFFF" style text of a failed call.
std::wstring ComFailureText(HRESULT hr);

}  // namespace trova

/*
 * Drives automation objects by member name: CreateAutomationObject makes the object, CallMember
 * resolves a name to its id and invokes it, and TVariant carries arguments in and results out.
 * Object gives the interface held in a result for a further call, while Text and Truth convert
 * into a temporary and leave the held value unchanged. Failures travel back as HRESULTs, which
 * ComFailureText turns into text.
 */
#include "trova/builtins/dispatch_call.h"

#include <objbase.h>

#include <cwchar>
#include <vector>

namespace trova {

TVariant::TVariant(const std::wstring& text) : TVariant() {
  v_.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  // The type is set only once the string exists, so a failed allocation leaves an empty VARIANT.
  if (v_.bstrVal) v_.vt = VT_BSTR;
}

TVariant TVariant::Bool(bool b) {
  TVariant v;
  v.v_.vt = VT_BOOL;
  v.v_.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

ComPtr<IDispatch> TVariant::Object() const {
  ComPtr<IDispatch> object;
  const VARIANT* v = &v_;
  // A reference to another VARIANT is followed one level before the type is looked at.
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
  IUnknown* unknown = nullptr;
  if (v->vt == VT_DISPATCH) unknown = v->pdispVal;
  if (v->vt == VT_UNKNOWN) unknown = v->punkVal;
  if (v->vt == (VT_BYREF | VT_DISPATCH) && v->ppdispVal) unknown = *v->ppdispVal;
  if (unknown) unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
  return object;
}

std::wstring TVariant::Text() const {
  VARIANT text;
  VariantInit(&text);
  std::wstring result;
  if (SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(&v_), 0, VT_BSTR)) && text.bstrVal) {
    result.assign(text.bstrVal, SysStringLen(text.bstrVal));
  }
  VariantClear(&text);
  return result;
}

bool TVariant::Truth() const {
  VARIANT b;
  VariantInit(&b);
  const bool truth = SUCCEEDED(VariantChangeType(&b, const_cast<VARIANT*>(&v_), 0, VT_BOOL)) && b.boolVal;
  VariantClear(&b);
  return truth;
}

HRESULT CallMember(IDispatch* object, const wchar_t* name, WORD kind, const VARIANT* args, UINT count,
                   VARIANT* result) {
  if (!object) return E_POINTER;
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  // Automation wants the arguments last to first.
  std::vector<VARIANT> reversed(args, args + count);
  // The copies are shallow and are not cleared here, since the caller still owns the strings and
  // interfaces. Three arguments need one swap, 0 with 2.
  for (size_t i = 0, j = count; i < j / 2; ++i) std::swap(reversed[i], reversed[j - 1 - i]);
  DISPPARAMS params{reversed.data(), nullptr, count, 0};
  DISPID putId = DISPID_PROPERTYPUT;
  if (kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    // A property put has to name its new value with DISPID_PROPERTYPUT. After the reversal that
    // value, the last argument, sits first, where named arguments belong.
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  EXCEPINFO error{};
  hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result, &error, nullptr);
  SysFreeString(error.bstrSource);
  SysFreeString(error.bstrDescription);
  SysFreeString(error.bstrHelpFile);
  // The object's own error code says more than the general DISP_E_EXCEPTION.
  if (hr == DISP_E_EXCEPTION && error.scode != 0) hr = error.scode;
  return hr;
}

HRESULT CreateAutomationObject(const wchar_t* progId, ComPtr<IDispatch>& object) {
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(progId, &clsid);
  if (FAILED(hr)) return hr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
}

std::wstring ComFailureText(HRESULT hr) {
  wchar_t text[32];
  swprintf(text, 32, L"OLE error 0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

}  // namespace trova

/*
 * Drives the camera through late-bound calls that all pass through one Invoke. Create or Attach
 * must first supply the object; until then each call returns false. The typed setters and actions
 * pack their arguments into variants that are cleared when the call ends, and the getters convert
 * whatever type comes back into the one the caller wants.
 */
#include "kavassist/session/camera_object.h"

#include <oleauto.h>

#include <utility>

namespace kav::session {

// {26819E05-F8BA-11D2-AA9C-444553540000} and its interface {26819E04-...}.
const CLSID kCameraClassId = {0x26819E05, 0xF8BA, 0x11D2, {0xAA, 0x9C, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const IID kCameraInterfaceId = {0x26819E04, 0xF8BA, 0x11D2, {0xAA, 0x9C, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

namespace {

// A function-local static is built on first use, so it is ready even if a maker is set during
// static initialisation.
std::function<IDispatch*()>& Maker() {
  static std::function<IDispatch*()> maker;
  return maker;
}

// Frees the variants a call was given.
struct Args {
  // Three slots match the longest call here, Expose; unused ones stay VT_EMPTY, which clears
  // without effect.
  VARIANT v[3];
  UINT n = 0;
  Args() {
    for (VARIANT& a : v) VariantInit(&a);
  }
  ~Args() {
    for (VARIANT& a : v) VariantClear(&a);
  }
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;
};

}  // namespace

void SetCameraMakerForTest(std::function<IDispatch*()> maker) { Maker() = std::move(maker); }

bool CameraObject::Create() {
  if (Maker()) {
    // The maker's new reference goes straight into object_ without another AddRef; a null result
    // leaves no object and makes Create return false.
    IDispatch* made = Maker()();
    object_.Reset();
    *object_.Put() = made;
    return Exists();
  }
  // The dispatch interface is a dual one: its pointer is an IDispatch.
  const HRESULT hr = CoCreateInstance(kCameraClassId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                      kCameraInterfaceId, object_.PutVoid());
  if (FAILED(hr)) object_.Reset();
  return Exists();
}

void CameraObject::Attach(IDispatch* object) {
  // object_ gives up a reference when it is reset, so it needs one besides the caller's.
  if (object) object->AddRef();
  *object_.Put() = object;
}

bool CameraObject::Invoke(DISPID id, WORD flags, VARIANT* args, UINT count, VARIANT* result) {
  if (!object_) return false;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params = {args, nullptr, count, 0};
  // Automation requires the new value of a property put to be a named argument with the id
  // DISPID_PROPERTYPUT.
  if (flags & DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  EXCEPINFO exception = {};
  UINT badArg = 0;
  const HRESULT hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &exception, &badArg);
  // The caller owns these strings after a failed call; otherwise they are still null from the
  // initialisation, which SysFreeString accepts.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return SUCCEEDED(hr);
}

bool CameraObject::PutBool(DISPID id, bool value) {
  Args a;
  a.v[0].vt = VT_BOOL;
  a.v[0].boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return Invoke(id, DISPATCH_PROPERTYPUT, a.v, 1, nullptr);
}

bool CameraObject::PutSingle(DISPID id, float value) {
  Args a;
  a.v[0].vt = VT_R4;
  a.v[0].fltVal = value;
  return Invoke(id, DISPATCH_PROPERTYPUT, a.v, 1, nullptr);
}

bool CameraObject::PutShort(DISPID id, short value) {
  Args a;
  a.v[0].vt = VT_I2;
  a.v[0].iVal = value;
  return Invoke(id, DISPATCH_PROPERTYPUT, a.v, 1, nullptr);
}

bool CameraObject::GetBool(DISPID id, bool* value) {
  VARIANT result;
  VariantInit(&result);
  // Both flags are passed because an automation object may offer a value as a property or as a
  // method without arguments.
  if (!Invoke(id, DISPATCH_PROPERTYGET | DISPATCH_METHOD, nullptr, 0, &result)) return false;
  // Converted in place, so a 16-bit 1 also reads as true. If the conversion fails, *value keeps
  // what it held.
  const bool ok = SUCCEEDED(VariantChangeType(&result, &result, 0, VT_BOOL));
  if (ok) *value = result.boolVal != VARIANT_FALSE;
  VariantClear(&result);
  return ok;
}

bool CameraObject::GetNumber(DISPID id, double* value) {
  VARIANT result;
  VariantInit(&result);
  if (!Invoke(id, DISPATCH_PROPERTYGET | DISPATCH_METHOD, nullptr, 0, &result)) return false;
  const bool ok = SUCCEEDED(VariantChangeType(&result, &result, 0, VT_R8));
  if (ok) *value = result.dblVal;
  VariantClear(&result);
  return ok;
}

// Expose(30.0, 1, 0) fills v[0] with filter 0, v[1] with a pointer to the kind 1, and v[2] with
// 30.0 seconds.
bool CameraObject::Expose(double seconds, short frameKind, short filter) {
  short kind = frameKind;  // passed by reference: the object may write to it
  Args a;                  // last argument first
  a.v[0].vt = VT_I2;
  a.v[0].iVal = filter;
  a.v[1].vt = VT_I2 | VT_BYREF;
  a.v[1].piVal = &kind;
  a.v[2].vt = VT_R8;
  a.v[2].dblVal = seconds;
  const bool ok = Invoke(camera_ids::kExpose, DISPATCH_METHOD, a.v, 3, nullptr);
  a.v[1].vt = VT_EMPTY;  // not ours to free
  return ok;
}

bool CameraObject::SetKeyword(const std::wstring& name, const std::wstring& value) {
  Args a;
  a.v[0].vt = VT_BSTR;
  // The value goes first because arguments are stored in reverse. Args frees both strings after
  // the call has returned.
  a.v[0].bstrVal = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
  a.v[1].vt = VT_BSTR;
  a.v[1].bstrVal = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
  return Invoke(camera_ids::kSetKeyword, DISPATCH_METHOD, a.v, 2, nullptr);
}

bool CameraObject::SaveImage(const std::wstring& path, bool* saved) {
  Args a;
  a.v[0].vt = VT_BSTR;
  a.v[0].bstrVal = SysAllocStringLen(path.data(), static_cast<UINT>(path.size()));
  VARIANT result;
  VariantInit(&result);
  *saved = false;
  if (!Invoke(camera_ids::kSaveImage, DISPATCH_METHOD, a.v, 1, &result)) return false;
  // The return value tells whether the call went through, *saved what the object answered. An
  // answer that does not convert to Boolean leaves *saved false while the function still returns
  // true.
  if (SUCCEEDED(VariantChangeType(&result, &result, 0, VT_BOOL))) *saved = result.boolVal != VARIANT_FALSE;
  VariantClear(&result);
  return true;
}

}  // namespace kav::session

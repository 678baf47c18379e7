// The automation side the speech doubles share: an IDispatch whose members are looked up
// by name in a fixed list (DISPID = index + 1), and small readers of call arguments.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <string>

namespace speechdouble {

extern LONG g_objects;  // live objects and server locks, for DllCanUnloadNow

class FakeDispatch : public IDispatch {
 public:
  FakeDispatch(const wchar_t* const* names, size_t count) : names_(names), count_(count) {
    InterlockedIncrement(&g_objects);
  }
  virtual ~FakeDispatch() { InterlockedDecrement(&g_objects); }
  FakeDispatch(const FakeDispatch&) = delete;
  FakeDispatch& operator=(const FakeDispatch&) = delete;

  STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD kind, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    if (id < 1 || static_cast<size_t>(id) > count_) return DISP_E_MEMBERNOTFOUND;
    return Call(id, kind, params, result);
  }

 protected:
  // Member `id` (index in the name list + 1) called.
  virtual HRESULT Call(DISPID id, WORD kind, DISPPARAMS* params, VARIANT* result) = 0;
  // Further interfaces a subclass answers (nullptr: none).
  virtual void* OtherInterface(REFIID) { return nullptr; }

 private:
  const wchar_t* const* names_;
  size_t count_;
  LONG refs_ = 1;
};

// Positional argument i (natural order) of a call; nullptr when missing.
const VARIANT* Arg(const DISPPARAMS* params, UINT i);
int32_t ArgInt(const DISPPARAMS* params, UINT i, int32_t fallback);
std::wstring ArgText(const DISPPARAMS* params, UINT i);
// Hands an object to a result (the caller's reference is given away).
void ReturnObject(VARIANT* result, IDispatch* object);

// A UTF-8 line appended to the file named by an environment variable (nothing without it).
void AppendLine(const wchar_t* variable, const std::wstring& line);
std::wstring EnvironmentText(const wchar_t* variable);

}  // namespace speechdouble

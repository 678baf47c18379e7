// An IDispatch of our own reached by dispatch ids only (no names, no type information):
// reference counting from one, and the look-up of IUnknown, IDispatch and the one more
// interface id it answers for (an event interface, or the object's own interface).
#pragma once

#include <oaidl.h>

namespace olesite {

class DispatchById : public IDispatch {
 public:
  explicit DispatchById(REFIID answers) : answers_(answers) {}
  DispatchById(const DispatchById&) = delete;
  DispatchById& operator=(const DispatchById&) = delete;

  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == answers_) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }

 protected:
  virtual ~DispatchById() = default;

 private:
  IID answers_;
  LONG refs_ = 1;
};

}  // namespace olesite

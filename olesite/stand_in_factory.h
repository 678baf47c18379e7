// The class factory of our stand-in servers: one static object per class, making each new
// object with the function it was given; LockServer counts in the module's own counter.
#pragma once

#include <objbase.h>

namespace olesite {

template <class Made>
class StandInFactory final : public IClassFactory {
 public:
  StandInFactory(Made* (*create)(), LONG* locks) : create_(create), locks_(locks) {}

  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }  // static object
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    Made* made = create_();
    if (!made) return E_OUTOFMEMORY;
    const HRESULT hr = made->QueryInterface(riid, object);
    made->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock) {
      InterlockedIncrement(locks_);
    } else {
      InterlockedDecrement(locks_);
    }
    return S_OK;
  }

 private:
  Made* (*create_)();
  LONG* locks_;
};

}  // namespace olesite

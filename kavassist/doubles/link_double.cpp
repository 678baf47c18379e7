// linkdouble.dll: a stand-in for the inter-application message control, registered under its
// class name for tests and demonstrations. Setting its "systemname" joins the stand-in link of
// that name (link_wire.h); its Send(channel, text, flag) goes to the other party of the link,
// and what that party sends back is raised as event 9 (channel, text, an unused value).
#include <windows.h>
#include <ole2.h>
#include <olectl.h>
#include <ocidl.h>
#include <windows.h>

#include <map>
#include <new>
#include <string>

#include "kavassist/doubles/link_wire.h"
#include "olesite/stand_in_control.h"
#include "olesite/stand_in_factory.h"
#include "olesite/stand_in_registry.h"

namespace {

constexpr wchar_t kProgId[] = L"ApAppCtlPrj.ApAppCtl";
// {7A1F3C52-9D4E-4B8A-A5C1-3E2F6B7D8C90} the stand-in's class, {...91} its event interface.
constexpr CLSID kClassId = {0x7a1f3c52, 0x9d4e, 0x4b8a, {0xa5, 0xc1, 0x3e, 0x2f, 0x6b, 0x7d, 0x8c, 0x90}};
constexpr IID kEventsId = {0x7a1f3c52, 0x9d4e, 0x4b8a, {0xa5, 0xc1, 0x3e, 0x2f, 0x6b, 0x7d, 0x8c, 0x91}};
// GetIDsOfNames hands out the first two and Invoke takes them back. kEvent goes the other way, as
// the member number the sinks are called with.
constexpr DISPID kSend = 1, kSystemName = 2, kEvent = 9;

// Counts live controls and enumerators, and is shared with the factory; the DLL may be unloaded
// only at zero.
LONG g_objects = 0;
// Kept from DllMain so that registration can find this DLL's own path rather than the host
// program's.
HINSTANCE g_module = nullptr;

class LinkControl;

// The control's one connection point: the event sinks advised to it.
class EventPoint final : public IConnectionPoint {
 public:
  // The control is held without a reference: the point is a member of it, and a counted pointer
  // would keep the control alive for good.
  explicit EventPoint(LinkControl* control) : control_(control) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetConnectionInterface(IID* iid) override {
    if (!iid) return E_POINTER;
    *iid = kEventsId;
    return S_OK;
  }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
  // The reference gained by QueryInterface stays with the map until Unadvise or ReleaseAll gives
  // it back. Cookies start at 1, so 0 is not handed out for the first sink.
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
    if (!sink || !cookie) return E_POINTER;
    IDispatch* dispatch = nullptr;
    if (FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) return CONNECT_E_CANNOTCONNECT;
    *cookie = ++lastCookie_;
    sinks_[*cookie] = dispatch;
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD cookie) override {
    auto it = sinks_.find(cookie);
    if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
    it->second->Release();
    sinks_.erase(it);
    return S_OK;
  }
  STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

  void Raise(int channel, const std::wstring& text) {
    // A sink may advise or unadvise during its call, which would upset a loop over sinks_ itself.
    // The copy holds no references, so each cookie is looked up again before its pointer is used.
    const std::map<DWORD, IDispatch*> sinks = sinks_;
    for (const auto& entry : sinks) {
      if (!sinks_.count(entry.first)) continue;
      VARIANT args[3];  // last first: the unused value, the text, the channel
      for (VARIANT& a : args) VariantInit(&a);
      args[1].vt = VT_BSTR;
      args[1].bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      args[2].vt = VT_I2;
      args[2].iVal = static_cast<SHORT>(channel);
      DISPPARAMS params = {args, nullptr, 3, 0};
      IDispatch* sink = entry.second;
      // Keeps the sink alive through Invoke even if it unadvises itself there and the map drops
      // its reference.
      sink->AddRef();
      sink->Invoke(kEvent, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
      sink->Release();
      // The caller of Invoke owns the arguments, and the string is the only one that holds memory.
      VariantClear(&args[1]);
    }
  }
  // Runs on Close and again from the control's destructor; clearing the map leaves the second run
  // nothing to release.
  void ReleaseAll() {
    for (auto& entry : sinks_) entry.second->Release();
    sinks_.clear();
  }

 private:
  LinkControl* control_;
  std::map<DWORD, IDispatch*> sinks_;
  DWORD lastCookie_ = 0;
};

// Enumerates the control's single connection point. Its reference on the point counts on the
// control, which therefore outlives the enumerator.
class PointEnum final : public IEnumConnectionPoints {
 public:
  explicit PointEnum(IConnectionPoint* point) : point_(point) {
    point_->AddRef();
    InterlockedIncrement(&g_objects);
  }
  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IEnumConnectionPoints) {
      *object = static_cast<IEnumConnectionPoints*>(this);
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
  // The first Next(1) yields the point and S_OK, the second nothing and S_FALSE. Next(3) at the
  // start yields one point with S_FALSE, since fewer came than were asked for.
  STDMETHODIMP Next(ULONG count, IConnectionPoint** points, ULONG* fetched) override {
    ULONG n = 0;
    if (count > 0 && !done_) {
      points[0] = point_;
      // This reference is the caller's to release.
      point_->AddRef();
      done_ = true;
      n = 1;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    if (count > 0) done_ = true;
    return S_OK;
  }
  STDMETHODIMP Reset() override {
    done_ = false;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumConnectionPoints**) override { return E_NOTIMPL; }

 private:
  // Private, so that an enumerator can only be destroyed through Release.
  ~PointEnum() {
    point_->Release();
    InterlockedDecrement(&g_objects);
  }
  IConnectionPoint* point_;
  bool done_ = false;
  LONG refs_ = 1;
};

// Connects a container to the link. Setting systemname joins party_, whose arriving texts go
// through point_ to the sinks, while Send passes texts the other way. The control and its point
// share one reference count.
class LinkControl final : public olesite::StandInControl, public IDispatch, public IConnectionPointContainer {
 public:
  LinkControl() : point_(this) { InterlockedIncrement(&g_objects); }

  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    // IUnknown is reachable through several bases, but COM identifies an object by that pointer,
    // so it must come from the same base each time.
    if (riid == IID_IUnknown || riid == IID_IOleObject) {
      *object = static_cast<IOleObject*>(this);
    } else if (riid == IID_IPersist || riid == IID_IPersistStreamInit) {
      *object = static_cast<IPersistStreamInit*>(this);
    } else if (riid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
    } else if (riid == IID_IConnectionPointContainer) {
      *object = static_cast<IConnectionPointContainer*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }

  // IOleObject: enough for a container to load the control and close it.
  STDMETHODIMP Close(DWORD) override {
    // Leaves the link before dropping the sinks, so that the source of events is gone first. The
    // destructor calls Close too, so both steps must bear being repeated.
    party_.Leave();
    point_.ReleaseAll();
    return S_OK;
  }
  STDMETHODIMP DoVerb(LONG, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = kClassId;
    return S_OK;
  }
  STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
  // The size is in hundredths of a millimetre: 635 is 6.35 mm, a quarter inch, or 24 pixels at 96
  // dpi.
  STDMETHODIMP GetExtent(DWORD, SIZEL* size) override {
    if (!size) return E_POINTER;
    *size = {635, 635};
    return S_OK;
  }
  // Tells the container to hide the control at run time and to set the client site before loading
  // its state.
  STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
    if (!status) return E_POINTER;
    *status = OLEMISC_INVISIBLEATRUNTIME | OLEMISC_SETCLIENTSITEFIRST;
    return S_OK;
  }

  // IDispatch: Send and systemname, by name.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!names || !ids || count < 1) return E_INVALIDARG;
    // Only names[0] is a member name; later entries would name arguments, and they keep
    // DISPID_UNKNOWN.
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    // Names are compared without regard to case, so "send" finds the same member.
    if (lstrcmpiW(names[0], L"Send") == 0) {
      ids[0] = kSend;
    } else if (lstrcmpiW(names[0], L"systemname") == 0) {
      ids[0] = kSystemName;
    } else {
      return DISP_E_UNKNOWNNAME;
    }
    return S_OK;
  }
  STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    if (!params) return E_POINTER;
    // The flags are tested as bits because a caller may combine a property get with a method call.
    if (member == kSystemName && (flags & DISPATCH_PROPERTYGET)) {
      if (result) {
        VariantInit(result);
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocString(party_.Name().c_str());
      }
      return S_OK;
    }
    std::wstring text;
    VARIANT value;
    VariantInit(&value);
    if (member == kSystemName && (flags & DISPATCH_PROPERTYPUT) && params->cArgs == 1) {
      // Converts into a separate variant, leaving the caller's argument as it was.
      if (FAILED(VariantChangeType(&value, &params->rgvarg[0], 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
      // Taking the length from the BSTR keeps any null characters inside the text.
      text.assign(value.bstrVal, SysStringLen(value.bstrVal));
      VariantClear(&value);
      party_.Join(text, [this](int channel, const std::wstring& arrived) { point_.Raise(channel, arrived); });
      return S_OK;
    }
    // Arguments arrive last first. For Send(2, "OK", flag), rgvarg[2] is the channel, rgvarg[1]
    // the text and rgvarg[0] the flag, which is ignored. Counting back from cArgs also makes a
    // call without the flag work.
    if (member == kSend && (flags & DISPATCH_METHOD) && params->cArgs >= 2) {
      VARIANT channel;
      VariantInit(&channel);
      if (FAILED(VariantChangeType(&channel, &params->rgvarg[params->cArgs - 1], 0, VT_I4)) ||
          FAILED(VariantChangeType(&value, &params->rgvarg[params->cArgs - 2], 0, VT_BSTR))) {
        return DISP_E_TYPEMISMATCH;
      }
      text.assign(value.bstrVal, SysStringLen(value.bstrVal));
      VariantClear(&value);
      party_.Send(channel.lVal, text);
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

  // IConnectionPointContainer
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override {
    if (!points) return E_POINTER;
    *points = new (std::nothrow) PointEnum(&point_);
    return *points ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    if (!point) return E_POINTER;
    *point = nullptr;
    // Only the event interface's own id is accepted; asking for IID_IDispatch finds no point.
    if (riid != kEventsId) return CONNECT_E_NOCONNECTION;
    *point = &point_;
    // Counts on the control, so a client holding just the point keeps the whole control alive.
    point_.AddRef();
    return S_OK;
  }

 private:
  ~LinkControl() {
    // Covers a control released without Close: it still leaves the link and gives back its sinks.
    Close(0);
    InterlockedDecrement(&g_objects);
  }
  // Starts at 1 for the creator, which must release it once.
  LONG refs_ = 1;
  EventPoint point_;
  // Declared after point_ and so destroyed before it, because the callback given to Join uses
  // point_.
  kav::doubles::LinkParty party_;
};

STDMETHODIMP EventPoint::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}
// The point has no lifetime of its own, so its references are passed on to the control that
// contains it.
STDMETHODIMP_(ULONG) EventPoint::AddRef() { return static_cast<IOleObject*>(control_)->AddRef(); }
STDMETHODIMP_(ULONG) EventPoint::Release() { return static_cast<IOleObject*>(control_)->Release(); }
STDMETHODIMP EventPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  // Goes through the control's QueryInterface, which adds the reference the caller receives.
  return static_cast<IOleObject*>(control_)->QueryInterface(IID_IConnectionPointContainer,
                                                             reinterpret_cast<void**>(container));
}

// Gives null instead of throwing when memory runs out, as an exception must not cross a COM
// boundary.
IOleObject* NewLinkControl() { return new (std::nothrow) LinkControl(); }


olesite::StandInFactory<IOleObject> g_factory(&NewLinkControl, &g_objects);

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    // The DLL does nothing when threads start or end, so it turns those calls off.
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The DLL serves a single class, and other ids are refused before the factory is asked.
  if (clsid != kClassId) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(riid, object);
}

STDAPI DllCanUnloadNow() { return g_objects == 0 ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() {
  wchar_t module[MAX_PATH];
  if (!GetModuleFileNameW(g_module, module, MAX_PATH)) return SELFREG_E_CLASS;
  // Records the path the DLL was loaded from, so moving the file afterwards calls for registering
  // it again.
  return olesite::RegisterStandIn(module, kProgId, kClassId);
}

STDAPI DllUnregisterServer() {
  olesite::UnregisterStandIn(kProgId, kClassId);
  return S_OK;
}

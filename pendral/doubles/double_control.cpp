#include "pendral/doubles/double_control.h"

#include <new>

#include "olesite/stand_in_control.h"
#include "pendral/control_classes.h"

namespace pendral_doubles {

// Constructors add one and destructors take it off, so zero means that no object lives and no lock
// is held, provided callers pair their LockServer calls.
LONG g_objects = 0;
HINSTANCE g_module = nullptr;

namespace {

constexpr wchar_t kWindowClass[] = L"OcxDoubleControl";

// The text painted is the window's own caption, which Activate sets to the class name; up to 127
// characters are drawn.
LRESULT CALLBACK DoubleWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
    wchar_t text[128];
    const int length = GetWindowTextW(hwnd, text, 128);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text, length, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(hwnd, &paint);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterWindowClass() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  if (GetClassInfoExW(g_module, kWindowClass, &wc)) return;
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DoubleWindowProc;
  wc.hInstance = g_module;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kWindowClass;
  RegisterClassExW(&wc);
}

class DoubleControl final : public olesite::StandInControl, public IOleInPlaceObject {
 public:
  // The index must lie between 0 and kControlClassCount - 1, as Activate reads the table with it.
  explicit DoubleControl(int index) : index_(index) { InterlockedIncrement(&g_objects); }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    // Each of the three interface bases brings an IUnknown; answering IID_IUnknown with the
    // IOleObject one keeps the object's identity the same for every caller.
    if (riid == IID_IUnknown || riid == IID_IOleObject) {
      *object = static_cast<IOleObject*>(this);
    } else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject) {
      *object = static_cast<IOleInPlaceObject*>(this);
    } else if (riid == IID_IPersist || riid == IID_IPersistStreamInit) {
      *object = static_cast<IPersistStreamInit*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }

  // IOleObject
  STDMETHODIMP Close(DWORD) override {
    // The save option is ignored, as there is no state to save. The client site stays until
    // SetClientSite or the destructor releases it.
    InPlaceDeactivate();
    return S_OK;
  }
  STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent,
                      LPCRECT position) override {
    switch (verb) {
      case OLEIVERB_INPLACEACTIVATE:
      case OLEIVERB_UIACTIVATE:
      case OLEIVERB_SHOW:
      case OLEIVERB_PRIMARY:
        // The site given with the verb takes precedence over the one kept by SetClientSite.
        return Activate(site ? site : site_, parent, position);
      case OLEIVERB_HIDE:
        // The window is kept, so the next show verb finds it and shows it without activating
        // again.
        if (window_) ShowWindow(window_, SW_HIDE);
        return S_OK;
      default:
        // This is a success code: a caller testing with SUCCEEDED sees no failure.
        return OLEOBJ_S_INVALIDVERB;
    }
  }
  STDMETHODIMP GetUserClassID(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = DoubleClassId(index_);
    return S_OK;
  }
  STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override {
    if (aspect != DVASPECT_CONTENT || !size) return E_INVALIDARG;
    extent_ = *size;
    return S_OK;
  }
  STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override {
    if (aspect != DVASPECT_CONTENT || !size) return E_INVALIDARG;
    *size = extent_;
    return S_OK;
  }
  STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
    if (!status) return E_POINTER;
    *status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_RECOMPOSEONRESIZE | OLEMISC_INSIDEOUT |
              OLEMISC_ACTIVATEWHENVISIBLE;
    return S_OK;
  }

  // IOleWindow / IOleInPlaceObject
  STDMETHODIMP GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = window_;
    return window_ ? S_OK : E_FAIL;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP InPlaceDeactivate() override {
    // Without a window there is no kept site either, since Activate sets both together. Repeated
    // calls, such as Close and then the destructor, therefore do nothing more.
    if (!window_) return S_OK;
    DestroyWindow(window_);
    // Cleared before the site is told, so a call back into this method returns at the top.
    window_ = nullptr;
    if (inPlaceSite_) {
      inPlaceSite_->OnInPlaceDeactivate();
      inPlaceSite_->Release();
      inPlaceSite_ = nullptr;
    }
    return S_OK;
  }
  STDMETHODIMP UIDeactivate() override { return S_OK; }
  STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT) override {
    if (!position) return E_POINTER;
    if (window_) {
      MoveWindow(window_, position->left, position->top, position->right - position->left,
                 position->bottom - position->top, TRUE);
    }
    return S_OK;
  }
  STDMETHODIMP ReactivateAndUndo() override { return INPLACE_E_NOTUNDOABLE; }

 private:
  ~DoubleControl() {
    InPlaceDeactivate();
    InterlockedDecrement(&g_objects);
  }

  HRESULT Activate(IOleClientSite* site, HWND parent, LPCRECT position) {
    if (window_) {
      ShowWindow(window_, SW_SHOW);
      return S_OK;
    }
    if (!site) return E_UNEXPECTED;
    IOleInPlaceSite* inPlace = nullptr;
    HRESULT hr = site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace));
    if (FAILED(hr)) return hr;
    if (inPlace->CanInPlaceActivate() != S_OK) {
      inPlace->Release();
      return E_FAIL;
    }
    // From here OnInPlaceDeactivate must follow, either on the failure path below or later from
    // InPlaceDeactivate.
    inPlace->OnInPlaceActivate();
    HWND container = parent;
    inPlace->GetWindow(&container);
    // The verb's rectangle, or 100 by 20 pixels, is a starting value: ControlSite's
    // GetWindowContext writes its own position over it.
    RECT rect = position ? *position : RECT{0, 0, 100, 20};
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    RECT clip;
    OLEINPLACEFRAMEINFO info = {};
    info.cb = sizeof(info);
    if (SUCCEEDED(inPlace->GetWindowContext(&frame, &document, &rect, &clip, &info))) {
      // Only the rectangle is wanted, so the references handed over with it go back at once.
      if (frame) frame->Release();
      if (document) document->Release();
    }
    RegisterWindowClass();
    window_ = CreateWindowExW(0, kWindowClass, pendral::kControlClasses[index_].progId,
                              WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, container, nullptr, g_module, nullptr);
    if (!window_) {
      inPlace->OnInPlaceDeactivate();
      inPlace->Release();
      return HRESULT_FROM_WIN32(GetLastError());
    }
    // The reference from QueryInterface passes to inPlaceSite_ here, with no further AddRef.
    inPlaceSite_ = inPlace;
    return S_OK;
  }

  LONG refs_ = 1;
  int index_;
  IOleInPlaceSite* inPlaceSite_ = nullptr;
  HWND window_ = nullptr;
  // One inch by a quarter, in hundredths of a millimetre, until SetExtent changes it.
  SIZEL extent_ = {2540, 635};
};

class DoubleFactory final : public IClassFactory {
 public:
  explicit DoubleFactory(int index) : index_(index) { InterlockedIncrement(&g_objects); }

  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return CreateDoubleControl(index_, riid, object);
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock) {
      InterlockedIncrement(&g_objects);
    } else {
      InterlockedDecrement(&g_objects);
    }
    return S_OK;
  }

 private:
  ~DoubleFactory() { InterlockedDecrement(&g_objects); }
  LONG refs_ = 1;
  int index_;
};

// Our own class ids: one base, the last byte numbers the entry.
constexpr CLSID kBaseClassId = {
    0x2128F850, 0x6B7F, 0x4A77, {0x96, 0x25, 0x33, 0x07, 0x25, 0x1E, 0x08, 0x00}};

}  // namespace

// Entry 5 gets the base id with last byte 5. The id thus follows the position in kControlClasses:
// inserting or reordering entries gives existing ids to other controls, and keys registered
// earlier would then lead to a different class.
CLSID DoubleClassId(int index) {
  CLSID clsid = kBaseClassId;
  clsid.Data4[7] = static_cast<unsigned char>(index);
  return clsid;
}

int DoubleIndexOf(REFCLSID clsid) {
  for (int i = 0; i < pendral::kControlClassCount; ++i) {
    if (IsEqualCLSID(clsid, DoubleClassId(i))) return i;
  }
  return -1;
}

HRESULT CreateDoubleControl(int index, REFIID riid, void** object) {
  auto* control = new (std::nothrow) DoubleControl(index);
  if (!control) return E_OUTOFMEMORY;
  // The new object starts with one reference; a successful query adds the caller's, and the
  // Release drops ours. When the interface is refused, the Release deletes the control.
  HRESULT hr = control->QueryInterface(riid, object);
  control->Release();
  return hr;
}

HRESULT CreateDoubleFactory(int index, REFIID riid, void** object) {
  auto* factory = new (std::nothrow) DoubleFactory(index);
  if (!factory) return E_OUTOFMEMORY;
  // Counted as in CreateDoubleControl: a refused interface leaves no factory behind.
  HRESULT hr = factory->QueryInterface(riid, object);
  factory->Release();
  return hr;
}

}  // namespace pendral_doubles

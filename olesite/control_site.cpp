/*
 * Hosts OLE controls: a control is created from its class name, given a site, initialised and,
 * where there is a container window, activated in place. During activation the control calls back
 * into its ControlSite, which hands out the container window, the rectangle and the ControlFrame.
 * Frame and site count their own references from one and delete themselves at zero; a site keeps
 * one reference on its frame. EmbeddedControl owns the control and one site reference, and Close
 * gives both up in a fixed order.
 */
#include "olesite/control_site.h"

#include <utility>

namespace olesite {

// --- ControlFrame ---

STDMETHODIMP ControlFrame::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IOleWindow || riid == IID_IOleInPlaceUIWindow ||
      riid == IID_IOleInPlaceFrame) {
    *object = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) ControlFrame::AddRef() { return InterlockedIncrement(&refs_); }

STDMETHODIMP_(ULONG) ControlFrame::Release() {
  ULONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  // The count comes from the local, because the object may already be gone.
  return left;
}

STDMETHODIMP ControlFrame::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = window_;
  return S_OK;
}

// --- ControlSite ---

ControlSite::ControlSite(ControlFrame* frame, HWND container, const RECT& position)
    : frame_(frame), container_(container), position_(position) {
  frame_->AddRef();
}

ControlSite::~ControlSite() { frame_->Release(); }

STDMETHODIMP ControlSite::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // Both bases carry their own IUnknown, so IID_IUnknown must go through the same one each time:
  // COM compares that pointer to tell whether two interfaces belong to one object.
  if (riid == IID_IUnknown || riid == IID_IOleClientSite) {
    *object = static_cast<IOleClientSite*>(this);
  } else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite) {
    *object = static_cast<IOleInPlaceSite*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) ControlSite::AddRef() { return InterlockedIncrement(&refs_); }

STDMETHODIMP_(ULONG) ControlSite::Release() {
  ULONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP ControlSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker) *moniker = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP ControlSite::GetContainer(IOleContainer** container) {
  if (container) *container = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP ControlSite::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = container_;
  return container_ ? S_OK : E_FAIL;
}

STDMETHODIMP ControlSite::GetWindowContext(IOleInPlaceFrame** frame,
                                           IOleInPlaceUIWindow** document, LPRECT position,
                                           LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
  if (!frame || !document || !position || !clip || !info) return E_POINTER;
  // The caller receives its own reference to the frame and must release it. The null document says
  // that the frame is also the document window.
  frame_->AddRef();
  *frame = frame_;
  *document = nullptr;
  *position = position_;
  *clip = position_;
  info->fMDIApp = FALSE;
  frame_->GetWindow(&info->hwndFrame);
  info->haccel = nullptr;
  info->cAccelEntries = 0;
  return S_OK;
}

STDMETHODIMP ControlSite::OnPosRectChange(LPCRECT position) {
  if (position) position_ = *position;
  return S_OK;
}

// --- EmbeddedControl ---

EmbeddedControl::EmbeddedControl(EmbeddedControl&& other) noexcept
    : object_(std::move(other.object_)), site_(std::exchange(other.site_, nullptr)) {}

EmbeddedControl& EmbeddedControl::operator=(EmbeddedControl&& other) noexcept {
  if (this != &other) {
    // Moving into object_ alone would release the old control without closing it or detaching its
    // site.
    Close();
    object_ = std::move(other.object_);
    site_ = std::exchange(other.site_, nullptr);
  }
  return *this;
}

HRESULT EmbeddedControl::Create(const wchar_t* progId, ControlFrame* frame, HWND container,
                                const RECT& position) {
  Close();
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(progId, &clsid);
  if (FAILED(hr)) return hr;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                        object_.PutVoid());
  if (FAILED(hr)) return hr;

  // The new site's initial reference belongs to site_; a later failure leaves object_ and site_
  // set until Close or the destructor.
  site_ = new ControlSite(frame, container, position);
  hr = object_->SetClientSite(site_);
  if (FAILED(hr)) return hr;

  // A control starts from its own defaults, as a newly placed one does.
  ComPtr<IPersistStreamInit> persist;
  if (SUCCEEDED(object_->QueryInterface(IID_IPersistStreamInit, persist.PutVoid()))) {
    hr = persist->InitNew();
    if (FAILED(hr)) return hr;
  }
  if (!container) return S_OK;

  // Extents are in hundredths of a millimetre, 2540 to the inch: 192 pixels at 96 dpi become 192 *
  // 2540 / 96 = 5080.
  HDC screen = GetDC(nullptr);
  const int dpiX = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  const int dpiY = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  SIZEL extent = {MulDiv(position.right - position.left, 2540, dpiX),
                  MulDiv(position.bottom - position.top, 2540, dpiY)};
  object_->SetExtent(DVASPECT_CONTENT, &extent);  // optional for a control: result ignored
  RECT rect = position;
  return object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_, 0, container, &rect);
}

void EmbeddedControl::Close() {
  if (object_) {
    // Closing comes first, while the control can still reach its site to report deactivation;
    // detaching then lets it drop its own site reference before ours goes.
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
    object_.Reset();
  }
  if (site_) std::exchange(site_, nullptr)->Release();
}

std::wstring PlatformMessage(HRESULT result) {
  wchar_t buffer[1024];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, static_cast<DWORD>(result), 0, buffer, 1024, nullptr);
  std::wstring text(buffer, length);
  // System messages end in a line break. A failed look-up gives length 0, so the text is already
  // empty here.
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  return text;
}

}  // namespace olesite

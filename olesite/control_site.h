// A minimal container for embedded OLE controls: the frame and one site per control,
// enough for a control to load, take its client site and activate in place.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <windows.h>

#include <string>

#include "olesite/com_ptr.h"

namespace olesite {

class ControlFrame final : public IOleInPlaceFrame {
 public:
  explicit ControlFrame(HWND window) : window_(window) {}

  STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return OLE_E_INVALIDRECT; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

 private:
  ~ControlFrame() = default;
  HWND window_;
  LONG refs_ = 1;
};

class ControlSite final : public IOleClientSite, public IOleInPlaceSite {
 public:
  // container: the window the control's own window goes into (may be null for a
  // control that is loaded but not shown).
  ControlSite(ControlFrame* frame, HWND container, const RECT& position);

  STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // IOleClientSite
  STDMETHODIMP SaveObject() override { return S_OK; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
  STDMETHODIMP GetContainer(IOleContainer** container) override;
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }
  // IOleWindow / IOleInPlaceSite
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP CanInPlaceActivate() override { return container_ ? S_OK : S_FALSE; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                LPRECT position, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO info) override;
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return S_OK; }
  STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
  STDMETHODIMP OnPosRectChange(LPCRECT position) override;

  const RECT& Position() const { return position_; }

 private:
  ~ControlSite();
  ControlFrame* frame_;
  HWND container_;
  RECT position_;
  LONG refs_ = 1;
};

// One control created by its class name and embedded through a site.
class EmbeddedControl {
 public:
  EmbeddedControl() = default;
  EmbeddedControl(const EmbeddedControl&) = delete;
  EmbeddedControl& operator=(const EmbeddedControl&) = delete;
  EmbeddedControl(EmbeddedControl&& other) noexcept;
  EmbeddedControl& operator=(EmbeddedControl&& other) noexcept;
  ~EmbeddedControl() { Close(); }

  // Creates, initialises and (given a container) activates the control in place.
  // Returns the first failing result of the platform.
  HRESULT Create(const wchar_t* progId, ControlFrame* frame, HWND container, const RECT& position);
  void Close();
  // The control's object (null before Create); query it for its other interfaces.
  IOleObject* Object() const { return object_.Get(); }

 private:
  ComPtr<IOleObject> object_;
  ControlSite* site_ = nullptr;
};

// The platform's own text for a failure code ("" when it has none).
std::wstring PlatformMessage(HRESULT result);

}  // namespace olesite

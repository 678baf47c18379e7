// The controller link through the inter-application message control: the control is hosted on
// the main window through a minimal OLE control site, joins the link named "Vexalin5", is sent
// to by name through IDispatch and answers with its event 9 through its connection point. When
// the control is not registered the link is absent: sends do nothing.
#pragma once

#include <windows.h>

#include <string>

#include "olesite/control_site.h"
#include "kavassist/session/session_ports.h"

namespace kav::session {

inline constexpr wchar_t kLinkProgId[] = L"ApAppCtlPrj.ApAppCtl";
inline constexpr wchar_t kLinkSystemName[] = L"Vexalin5";

class OleControllerLink : public ControllerLink {
 public:
  OleControllerLink() = default;
  OleControllerLink(const OleControllerLink&) = delete;
  OleControllerLink& operator=(const OleControllerLink&) = delete;
  ~OleControllerLink() override;

  // Hosts the control on the window; false, with the reason in *why, when the link is absent.
  bool Open(HWND host, std::wstring* why) override;
  void Close();
  bool Present() const { return send_ != DISPID_UNKNOWN; }

  void Send(int channel, const std::wstring& text) override;
  void SetEventHandler(EventHandler handler) override { handler_ = std::move(handler); }

 private:
  class Sink;
  friend class Sink;
  void Fire(int channel, const std::wstring& text);

  olesite::ControlFrame* frame_ = nullptr;
  olesite::EmbeddedControl control_;
  olesite::ComPtr<IDispatch> dispatch_;
  olesite::ComPtr<IConnectionPoint> point_;
  Sink* sink_ = nullptr;
  DWORD cookie_ = 0;
  DISPID send_ = DISPID_UNKNOWN;
  EventHandler handler_;
};

}  // namespace kav::session

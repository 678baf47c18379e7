/*
 * Hosts an OLE control on a window and talks to it through late-bound calls. Open creates the
 * control, sets its "systemname", connects a sink to its first connection point and looks up the
 * id of "Send" last. That id doubles as the mark of a usable link, so Send does nothing until Open
 * has got through each step. Events come in through the sink's Invoke, which hands channel and
 * text to Fire and so to the handler. Close takes it all down again; Open runs it first and on
 * failure, and so does the destructor.
 */
#include "kavassist/session/ole_controller_link.h"

#include <oleauto.h>

#include "olesite/dispatch_by_id.h"

namespace kav::session {

// Receives the control's events; only event 9 (channel, text, an unused value) matters.
class OleControllerLink::Sink final : public olesite::DispatchById {
 public:
  Sink(REFIID events, OleControllerLink* owner) : DispatchById(events), owner_(owner) {}

  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Returns S_OK for ignored events and unreadable arguments too, so the control gets no error
  // back from its event call.
  STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (member != 9 || !params || params->cArgs < 2 || !owner_) return S_OK;
    // Arguments arrive last first, possibly by reference.
    VARIANT channel, text;
    // VariantChangeType clears its destination first, so both must be valid empty variants
    // beforehand.
    VariantInit(&channel);
    VariantInit(&text);
    // With three arguments the channel is rgvarg[2], the text rgvarg[1] and the unused value
    // rgvarg[0].
    const bool read =
        SUCCEEDED(VariantChangeType(&channel, &params->rgvarg[params->cArgs - 1], 0, VT_I4)) &&
        SUCCEEDED(VariantChangeType(&text, &params->rgvarg[params->cArgs - 2], 0, VT_BSTR));
    // The text is taken by its BSTR length, so embedded nulls survive; a null BSTR stands for an
    // empty string.
    if (read) owner_->Fire(channel.lVal, text.bstrVal ? std::wstring(text.bstrVal, SysStringLen(text.bstrVal)) : L"");
    VariantClear(&channel);
    VariantClear(&text);
    return S_OK;
  }
  // After this the sink may outlive its owner: Invoke sees the null pointer and drops the event.
  void Detach() { owner_ = nullptr; }

 private:
  // Private, so that outside code cannot delete the sink directly; Close gives up its reference
  // with Release.
  ~Sink() = default;
  OleControllerLink* owner_;
};

namespace {

DISPID IdOf(IDispatch* dispatch, const wchar_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return DISPID_UNKNOWN;
  return id;
}

// Sets a text property by name.
HRESULT PutText(IDispatch* dispatch, const wchar_t* name, const wchar_t* value) {
  const DISPID id = IdOf(dispatch, name);
  if (id == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_BSTR;
  arg.bstrVal = SysAllocString(value);
  // A property put must pass its value as an argument named DISPID_PROPERTYPUT, hence one argument
  // and one named id.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params = {&arg, &put, 1, 1};
  const HRESULT hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr,
                                      nullptr, nullptr);
  // Frees the string allocated above, whether or not the call succeeded.
  VariantClear(&arg);
  return hr;
}

}  // namespace

OleControllerLink::~OleControllerLink() { Close(); }

bool OleControllerLink::Open(HWND host, std::wstring* why) {
  Close();
  // Each failure after the first Close goes through here, so a half-built link is taken down
  // before the reason is reported.
  auto absent = [&](const std::wstring& reason) {
    Close();
    *why = L"コントローラ連携コントロール " + std::wstring(kLinkProgId) + L" " + reason +
           L"。望遠鏡コントローラとの通信は行われません。";
    return false;
  };
  frame_ = new olesite::ControlFrame(host);
  const HRESULT created = control_.Create(kLinkProgId, frame_, nullptr, RECT{});
  if (FAILED(created)) return absent(created == REGDB_E_CLASSNOTREG || created == CO_E_CLASSSTRING
                                         ? L"が登録されていません"
                                         : L"を読み込めません (" + olesite::PlatformMessage(created) + L")");
  if (FAILED(control_.Object()->QueryInterface(IID_IDispatch, dispatch_.PutVoid()))) {
    return absent(L"に IDispatch がありません");
  }
  if (FAILED(PutText(dispatch_.Get(), L"systemname", kLinkSystemName))) return absent(L"がリンク名を受け付けません");
  olesite::ComPtr<IConnectionPointContainer> container;
  olesite::ComPtr<IEnumConnectionPoints> points;
  IConnectionPoint* point = nullptr;
  IID events = IID_NULL;
  // Takes the first connection point the control lists and asks it below for the event interface,
  // so that interface need not be known here.
  if (FAILED(control_.Object()->QueryInterface(IID_IConnectionPointContainer, container.PutVoid())) ||
      FAILED(container->EnumConnectionPoints(points.Put())) || points->Next(1, &point, nullptr) != S_OK) {
    return absent(L"にイベントがありません");
  }
  *point_.Put() = point;
  if (FAILED(point_->GetConnectionInterface(&events))) return absent(L"にイベントがありません");
  sink_ = new Sink(events, this);
  if (FAILED(point_->Advise(sink_, &cookie_))) return absent(L"のイベントに接続できません");
  // Has to stay the last step: a known id makes Present true.
  send_ = IdOf(dispatch_.Get(), L"Send");
  if (send_ == DISPID_UNKNOWN) return absent(L"に Send がありません");
  return true;
}

// Can be called at any stage of Open and repeatedly, since each part is checked or reset. Events
// are cut off before the dispatch pointer and the control go.
void OleControllerLink::Close() {
  send_ = DISPID_UNKNOWN;
  if (point_ && cookie_) point_->Unadvise(cookie_);
  cookie_ = 0;
  point_.Reset();
  if (sink_) {
    // The control may still hold a reference to the sink, so the way back to this object is cut
    // before our own is released.
    sink_->Detach();
    sink_->Release();
    sink_ = nullptr;
  }
  dispatch_.Reset();
  control_.Close();
  if (frame_) {
    frame_->Release();
    frame_ = nullptr;
  }
}

void OleControllerLink::Send(int channel, const std::wstring& text) {
  if (!Present()) return;
  VARIANT args[3];  // last first: flag, text, channel
  for (VARIANT& a : args) VariantInit(&a);
  args[0].vt = VT_BOOL;
  args[0].boolVal = VARIANT_FALSE;
  args[1].vt = VT_BSTR;
  // The length is passed along, so a null inside the text does not cut it short.
  args[1].bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  args[2].vt = VT_I2;
  args[2].iVal = static_cast<SHORT>(channel);
  DISPPARAMS params = {args, nullptr, 3, 0};
  // Fire and forget: a failing send changes nothing.
  dispatch_->Invoke(send_, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  // The string is the only argument that owns memory; the flag and the channel need no clearing.
  VariantClear(&args[1]);
}

void OleControllerLink::Fire(int channel, const std::wstring& text) {
  if (handler_) handler_(channel, text);
}

}  // namespace kav::session

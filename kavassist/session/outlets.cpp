/*
 * Keeps the on/off state and button colour of four outlets in step with requests to a networked
 * box. flgACpower is the centre: clicks, the long-press timer, the status reply and the
 * sub-buttons all end there. It changes state and colour at once, then Send runs the GET on the
 * worker and posts the result back through the mailbox. State, counters and buttons are touched
 * outside the worker's part, which handles only its copies and the reply.
 */
#include "kavassist/session/outlets.h"

#include <winhttp.h>

#include <memory>

#include "kavassist/forms/clock.h"
#include "kavassist/forms/message_box.h"
#include "kavassist/settings_log/frm_utility.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::session {
namespace {

constexpr COLORREF kOnBack = RGB(255, 255, 0), kOffBack = RGB(0x40, 0x40, 0x00), kOffText = RGB(0xC0, 0xC0, 0xC0);
constexpr uint32_t kLongPressMs = 1500;
constexpr int kPacingMs = 200;

// Lets unique_ptr close WinHTTP handles; they are declared session first, so they close in reverse
// order, request before connection before session.
struct InternetCloser {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Internet = std::unique_ptr<void, InternetCloser>;

// One GET with short time-outs; the body's first 1024 bytes. Runs on the worker thread.
bool HttpGet(const OutletAddress& address, const std::wstring& path, std::string* body) {
  Internet session(WinHttpOpen(L"KAVassist2", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return false;
  WinHttpSetTimeouts(session.get(), 2000, 2000, 2000, 3000);
  Internet connection(WinHttpConnect(session.get(), address.host.c_str(), address.port, 0));
  if (!connection) return false;
  // The box reads its query as typed: no escaping of it.
  Internet request(WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                      WINHTTP_DEFAULT_ACCEPT_TYPES,
                                      WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY));
  DWORD responseMs = 3000;  // the wait for the reply's head is not covered by the time-outs above
  if (request) WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseMs, sizeof(responseMs));
  if (!request || !WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !WinHttpReceiveResponse(request.get(), nullptr)) {
    return false;
  }
  char buffer[1024];
  DWORD got = 0;
  // Asks for no more than the room left up to 1024 bytes, so the body, which must arrive empty,
  // cannot outgrow the limit. A read of zero bytes is the end of the reply.
  while (body->size() < sizeof(buffer) &&
         WinHttpReadData(request.get(), buffer, static_cast<DWORD>(sizeof(buffer) - body->size()), &got) && got > 0) {
    body->append(buffer, got);
  }
  return true;
}

}  // namespace

OutletSettings ReadOutletSettings() {
  settings::frmUtility& store = settings::Utility();
  using settings::TrimmedSetting;
  return {TrimmedSetting(store.txtIPP[0].Text()), TrimmedSetting(store.txtIPP[1].Text()),
          TrimmedSetting(store.txtIPP[2].Text())};
}

void OutletBox::Attach(forms::ColorButton* buttons) {
  buttons_ = buttons;
  // The outlet is looked up when the timer fires, so it is the one MouseDown stored last.
  NagaoshiTimer.onTimer = [this] { flgACpower(LongPressOutlet, false); };
  for (int i = 0; buttons_ && i < 4; ++i) Colour(i, OutletOn[i]);
}

void OutletBox::RequestStatus() {
  const OutletSettings s = ReadOutletSettings();
  const std::optional<OutletAddress> address = ReadOutletAddress(s.address);
  // Unlike a switching request, an address that cannot be read is passed over silently here.
  if (s.address.empty() || s.address == L"0.0.0.0" || !address) return;
  Send(*address, OutletRequestPath(s.user, s.password, kStatusCommand), [this](const Reply& reply) {
    if (reply.ok) StateChanged(reply.body);
  });
}

void OutletBox::flgACpower(int index, bool on) {
  if (index < 0 || index > 3) return;
  const OutletSettings s = ReadOutletSettings();
  if (s.address.empty()) return;
  // Shown before the box has answered; a failed switch-on is taken back in the callback below.
  Colour(index, on);
  OutletOn[index] = on;
  if (s.address == L"0.0.0.0") return;
  const std::optional<OutletAddress> address = ReadOutletAddress(s.address);
  auto done = [this, index, on](const Reply& reply) {
    if (reply.ok || !on) return;  // a failed switch-off is silent
    forms::ShowMessage(nullptr, L"リモートコンセントが動作していません。確認して下さい ", L"IP POWER 9258",
                       MB_OK | MB_ICONERROR | MB_TOPMOST);
    // Sends an off request as well; as `on` is then false, its own failure ends at the check above
    // and cannot loop.
    flgACpower(index, false);
  };
  if (address) {
    Send(*address, OutletRequestPath(s.user, s.password, SwitchCommand(index, on)), done);
  } else {
    done(Reply{});  // an address the request cannot carry fails like an absent box
  }
  // Spaces out successive requests, such as the four that follow a status reply.
  forms::WaitMs(kPacingMs);
}

void OutletBox::Send(const OutletAddress& address, const std::wstring& path, std::function<void(const Reply&)> done) {
  ++pending_;
  ++sent_;
  // Address, path and callback are captured by value because the caller's are gone by the time the
  // worker runs.
  worker_.Run([this, address, path, done = std::move(done)] {
    auto reply = std::make_shared<Reply>();
    reply->ok = HttpGet(address, path, &reply->body);
    mailbox_.Post([this, reply, done] {
      // Counted down before the callback, which may itself send again.
      --pending_;
      done(*reply);
    });
  });
}

void OutletBox::StateChanged(const std::string& reply) {
  const std::optional<std::array<bool, 4>> states = OutletStates(reply);
  if (!states) return;  // the reply to a switching request
  // Goes through flgACpower, so each reported state is also sent back to the box as a switching
  // request: one status reply leads to four more requests.
  for (int i = 0; i < 4; ++i) flgACpower(i, (*states)[i]);
}

void OutletBox::Colour(int index, bool on) {
  if (!buttons_) return;
  buttons_[index].SetColors(on ? GetSysColor(COLOR_BTNTEXT) : kOffText, on ? kOnBack : kOffBack);
}

// An outlet that is off goes on at once; one that is on only starts the long-press timer.
void OutletBox::MouseDown(int index) {
  if (index < 0 || index > 3) return;
  if (!OutletOn[index]) {
    flgACpower(index, true);
    return;
  }
  LongPressOutlet = static_cast<int16_t>(index);
  NagaoshiTimer.SetInterval(kLongPressMs);
  NagaoshiTimer.SetEnabled(true);
}

// Stops the long press: let go before 1500 ms, the outlet stays on.
void OutletBox::MouseUp(int) { NagaoshiTimer.SetInterval(0); }

// Buttons come in on/off pairs: 0 is outlet 0 on, 5 is outlet 2 off (5 / 2 = 2, remainder 1).
void OutletBox::PowerSub(int index) { flgACpower(index / 2, index % 2 == 0); }

}  // namespace kav::session

/*
 * Passes texts between windows that share a class and a title. Join makes such a window and ties
 * it to its object through the window's user data; Send looks up another window with the same
 * title and hands it the text as WM_COPYDATA. The window procedure copies that text, posts it to
 * itself and calls the handler when the posted message is dispatched, so the thread that joined
 * must pump messages to receive anything.
 */
#include "kavassist/doubles/link_wire.h"

#include <memory>

namespace kav::doubles {
namespace {

constexpr UINT kArrived = WM_APP + 7;

struct Arrival {
  int channel;
  std::wstring text;
};

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  // The function's own address identifies the module, so this also works inside a DLL. The
  // reference count is left alone, so there is no handle to free.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

}  // namespace

LRESULT CALLBACK LinkPartyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* party = reinterpret_cast<LinkParty*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    auto arrival = std::make_unique<Arrival>();
    arrival->channel = static_cast<int>(data->dwData);
    // cbData counts bytes and the text needs no terminator: 6 bytes give 3 characters.
    arrival->text.assign(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
    // The sender's buffer is valid only while WM_COPYDATA is being handled, hence the heap copy.
    // The queue takes ownership only when the post succeeds; otherwise the unique_ptr frees the
    // copy.
    if (PostMessageW(hwnd, kArrived, 0, reinterpret_cast<LPARAM>(arrival.get()))) arrival.release();
    return TRUE;
  }
  if (message == kArrived) {
    std::unique_ptr<Arrival> arrival(reinterpret_cast<Arrival*>(lParam));
    if (party && party->receive_) {
      const LinkParty::Receive receive = party->receive_;  // the handler may leave the link
      receive(arrival->channel, arrival->text);
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool LinkParty::Join(const std::wstring& name, Receive receive) {
  receive_ = std::move(receive);
  name_ = name;
  if (window_) {
    SetWindowTextW(window_, name.c_str());
    return true;
  }
  const HINSTANCE module = ThisModule();
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  // The class is registered once per module; later parties find it and skip this.
  if (!GetClassInfoExW(module, kLinkWindowClass, &wc)) {
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = LinkPartyProc;
    wc.hInstance = module;
    wc.lpszClassName = kLinkWindowClass;
    RegisterClassExW(&wc);
  }
  window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kLinkWindowClass, name.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            module, nullptr);
  if (!window_) return false;
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

void LinkParty::Leave() {
  if (window_) {
    // Cleared first, so messages sent during destruction no longer reach this object.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    window_ = nullptr;
  }
}

bool LinkParty::Send(int channel, const std::wstring& text) const {
  if (!window_) return false;
  for (HWND peer = nullptr; (peer = FindWindowExW(nullptr, peer, kLinkWindowClass, name_.c_str())) != nullptr;) {
    // The party's own window has the same class and title, so the search finds it too.
    if (peer == window_) continue;
    COPYDATASTRUCT data = {static_cast<ULONG_PTR>(channel), static_cast<DWORD>(text.size() * sizeof(wchar_t)),
                           const_cast<wchar_t*>(text.data())};
    DWORD_PTR result = 0;
    SendMessageTimeoutW(peer, WM_COPYDATA, reinterpret_cast<WPARAM>(window_), reinterpret_cast<LPARAM>(&data),
                        SMTO_ABORTIFHUNG, 5000, &result);
    return true;
  }
  return false;
}

}  // namespace kav::doubles

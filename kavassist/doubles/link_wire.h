// The stand-in link of the doubles: each party of a named link has a hidden window of the class
// kLinkWindowClass titled with the link's name; a send is WM_COPYDATA (channel in dwData, the
// UTF-16 text) to the other party's window. What arrives is handed on through a posted message,
// so a sender never waits for the receiver's handlers.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace kav::doubles {

inline constexpr wchar_t kLinkWindowClass[] = L"KavLinkDoubleParty";

class LinkParty {
 public:
  using Receive = std::function<void(int channel, const std::wstring& text)>;
  LinkParty() = default;
  LinkParty(const LinkParty&) = delete;
  LinkParty& operator=(const LinkParty&) = delete;
  ~LinkParty() { Leave(); }

  // Joins the link (a second Join renames the party); false when its window cannot be made.
  bool Join(const std::wstring& name, Receive receive);
  void Leave();
  const std::wstring& Name() const { return name_; }
  // Sends to the other party of the link; false when there is none.
  bool Send(int channel, const std::wstring& text) const;

 private:
  friend LRESULT CALLBACK LinkPartyProc(HWND, UINT, WPARAM, LPARAM);
  HWND window_ = nullptr;
  std::wstring name_;
  Receive receive_;
};

}  // namespace kav::doubles

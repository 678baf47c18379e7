/*
 * Routes each box to a replaceable port and falls back to the platform's message box while no port
 * is set.
 */
#include "kavassist/forms/message_box.h"

namespace kav::forms {
namespace {

class PlatformBoxes : public MessageBoxPort {
 public:
  int Show(const MessageRequest& r) override {
    return MessageBoxW(r.owner, r.text.c_str(), r.title.c_str(), r.flags);
  }
};

MessageBoxPort* g_port = nullptr;

}  // namespace

int ShowMessage(HWND owner, const std::wstring& text, const std::wstring& title, UINT flags) {
  static PlatformBoxes platform;
  MessageRequest request{owner, text, title, flags};
  return (g_port ? g_port : &platform)->Show(request);
}

// The pointer is borrowed, so a port has to stay alive until it is replaced.
void SetMessageBoxPort(MessageBoxPort* port) { g_port = port; }

}  // namespace kav::forms

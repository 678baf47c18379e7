// Shared by the device tests: the main window on the test clock (NightTest) with the settings
// of the outlet box, the mail account and the relay board pointed at the loopback doubles.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kavassist/doubles/device_doubles.h"
#include "kavassist/session/mail_texts.h"
#include "kavassist/session/night_test_support.h"
#include "kavassist/settings_log/frm_utility.h"

namespace kav::session::testing {

inline std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The bytes of a base64 text (other characters skipped).
inline std::string FromBase64(const std::string& text) {
  static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    const size_t digit = kDigits.find(c);
    if (digit == std::string::npos) continue;
    value = (value << 6) | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

// The decoded subject and body of a message the SMTP double received.
struct Decoded {
  std::string subject, body;
};
inline Decoded Decode(const std::string& message) {
  Decoded d;
  const size_t subject = message.find("Subject: =?UTF-8?B?");
  if (subject != std::string::npos) {
    const size_t start = subject + 19;
    d.subject = FromBase64(message.substr(start, message.find("?=", start) - start));
  }
  const size_t body = message.find("\r\n\r\n");
  if (body != std::string::npos) d.body = FromBase64(message.substr(body + 4));
  return d;
}

class DeviceTest : public NightTest {
 protected:
  settings::frmUtility& Store() { return settings::Utility(); }
  OutletBox& Outlets() { return window->Night->outlets; }
  NoticeMailer& Mail() { return window->Night->mail; }
  void PointOutletsAt(const std::wstring& address) {
    Store().txtIPP[0].SetText(address);
    Store().txtIPP[1].SetText(L"admin");
    Store().txtIPP[2].SetText(L"s3cret");
  }
  void PointMailAt(const doubles::Pop3Double& pop, const doubles::SmtpDouble& smtp, const std::wstring& to) {
    const std::wstring boxes[] = {Wide(pop.Address()), L"observer", L"m41lpass", Wide(smtp.Address()), L"kav@example.org", to};
    for (int i = 0; i < 6; ++i) Store().TxtMail[i].SetText(boxes[i]);
    Mail().stepMs = 1500;
  }
  // Serves the window until the outlet replies and the mails are through.
  bool Settle(int ms = 15000) {
    return doubles::PumpUntil([&] { return Outlets().Pending() == 0 && Mail().Pending() == 0; }, ms);
  }
  std::wstring StatusLines() {
    std::wstring all;
    for (int i = 0; i < window->StatusList.ListCount(); ++i) all += window->StatusList.List(i) + L"\n";
    return all;
  }
};

}  // namespace kav::session::testing

/*
 * Turns the recipient setting into a list of addresses, supplies subjects and bodies, and
 * assembles the message text for SMTP. JoinRecipients cleans the setting into a TAB-separated
 * string that SplitRecipients then cuts into UTF-8 addresses. BuildMessage runs subject and body
 * through Utf8 and Base64, so the encoded parts are pure ASCII. The functions keep no state
 * between calls.
 */
#include "kavassist/session/mail_texts.h"

#include <windows.h>

#include <cstdio>

#include "kavassist/forms/clock.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::session {
namespace {

// The full-width forms run parallel to ASCII from "!" to "~", so one offset converts them: 0xFF20
// becomes 0x40, "@". The ideographic space lies outside that range and is handled separately.
wchar_t HalfWidth(wchar_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) return static_cast<wchar_t>(c - 0xFF01 + 0x21);
  if (c == 0x3000) return L' ';
  return c;
}

struct Kind {
  const wchar_t* subject;
  const wchar_t* body;
};
// The index is the kind number, so the order matters, and the range checks in NoticeMail and
// NoticeMailer::MailShipping must match the number of rows.
constexpr Kind kKinds[] = {
    {L"正常に撮影が終了しました", L"KAV assistの撮影は正常に終了しました"},
    {L"雨により撮影を中止しました", L"KAV assistの撮影は雨により中止しました"},
    {L"停電により撮影を中止しました", L"KAV assistの撮影は停電により中止しました"},
    {L"撮影の準備が開始されました", L"KAV assistの撮影の準備が開始されました"},
    {L"撮影が開始されました", L"KAV assistの撮影が開始されました"},
};

}  // namespace

std::wstring JoinRecipients(const std::wstring& setting) {
  std::wstring joined, part;
  auto flush = [&] {
    const std::wstring address = settings::TrimmedSetting(part);
    if (!address.empty()) joined += (joined.empty() ? L"" : L"\t") + address;
    part.clear();
  };
  for (wchar_t c : setting) {
    // Converted before the comparison, so that a full-width semicolon separates too.
    c = HalfWidth(c);
    if (c == L';') {
      flush();
    } else {
      part += c;
    }
  }
  // The last part has no semicolon after it to trigger this.
  flush();
  return joined;
}

std::vector<std::string> SplitRecipients(const std::wstring& joined) {
  std::vector<std::string> list;
  size_t start = 0;
  // Without the test for an empty string, "" would give a list with one empty address instead of
  // an empty list.
  while (start <= joined.size() && !joined.empty()) {
    const size_t tab = joined.find(L'\t', start);
    list.push_back(Utf8(joined.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start)));
    if (tab == std::wstring::npos) break;
    start = tab + 1;
  }
  return list;
}

std::optional<MailText> NoticeMail(int kind, const std::wstring& dateLine) {
  if (kind < 0 || kind > 4) return std::nullopt;
  return MailText{kKinds[kind].subject, dateLine + L"\r\n" + kKinds[kind].body};
}

MailText TestMail() {
  return {L"テストメール", L"KAV assistから試験的にメールを送っています。\r\n自動撮影時の任意のイベント時に送信されます。"};
}

// Seconds are dropped and the year is cut to two digits: 45672 plus 20/24 gives "25/01/15 20:00".
std::wstring MailDateLine(double date) {
  int y, mo, d, h, mi, s;
  forms::FromOleDate(date, &y, &mo, &d, &h, &mi, &s);
  wchar_t text[32];
  swprintf(text, 32, L"%02d/%02d/%02d %02d:%02d", y % 100, mo, d, h, mi);
  return text;
}

std::string Utf8(const std::wstring& text) {
  // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
  if (text.empty()) return {};
  // The first call only measures. Passing the length explicitly keeps a terminator out of the
  // count, so out has exactly the encoded size.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    // The casts to unsigned char keep bytes from 0x80 up from being sign-extended over the other
    // bits. A lone "M" (0x4D) gives v = 0x4D0000, digits 19 and 16, and so "TQ==".
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (n > 1) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (n > 2) v |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += n > 1 ? kDigits[(v >> 6) & 63] : '=';
    out += n > 2 ? kDigits[v & 63] : '=';
  }
  return out;
}

// Checks only what could break a command line, not the form of the address; even an "@" is not
// required. The cast lets UTF-8 bytes from 0x80 up pass.
bool PlainAddress(const std::string& address) {
  if (address.empty() || address.size() > 254) return false;
  for (char c : address) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F || c == '<' || c == '>') return false;
  }
  return true;
}

// Addresses go into the headers as given, without a check here. Each header line ends in CR LF,
// and the empty line after the last one starts the body.
std::string BuildMessage(const std::string& from, const std::vector<std::string>& to, const MailText& text,
                         const std::string& utcDate, const std::string& messageId) {
  std::string toLine;
  for (const std::string& address : to) toLine += (toLine.empty() ? "" : ", ") + address;
  std::string message = "Date: " + utcDate + "\r\nFrom: " + from + "\r\nTo: " + toLine +
                        "\r\nSubject: =?UTF-8?B?" + Base64(Utf8(text.subject)) + "?=\r\nMessage-ID: <" + messageId +
                        ">\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                        "Content-Transfer-Encoding: base64\r\n\r\n";
  const std::string body = Base64(Utf8(text.body));
  for (size_t i = 0; i < body.size(); i += 76) message += body.substr(i, 76) + "\r\n";
  return message;
}

}  // namespace kav::session

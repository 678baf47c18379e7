// The notice mails' texts: the recipient list, the kinds with their subjects and bodies, and the
// message as it goes over SMTP (UTF-8, the subject as an encoded word, the body in base64).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kav::session {

// The recipients with full-width characters made half-width, split at ";", trimmed, empty
// parts dropped, joined with TAB; "" when none is left.
std::wstring JoinRecipients(const std::wstring& setting);
std::vector<std::string> SplitRecipients(const std::wstring& joined);

struct MailText {
  std::wstring subject, body;
};
// Kinds 0 to 4 ("" body date: the caller's present time, "yy/mm/dd hh:nn"); none for others.
std::optional<MailText> NoticeMail(int kind, const std::wstring& dateLine);
MailText TestMail();
// "yy/mm/dd hh:nn" of an OLE date.
std::wstring MailDateLine(double date);

std::string Base64(const std::string& bytes);
std::string Utf8(const std::wstring& text);

// An address fit for an SMTP command: no blank, control character, "<" or ">".
bool PlainAddress(const std::string& address);

// The whole message: headers, a blank line and the base64 body in lines of 76 characters.
// `utcDate` is an RFC 5322 date, `messageId` the part inside "<>".
std::string BuildMessage(const std::string& from, const std::vector<std::string>& to, const MailText& text,
                         const std::string& utcDate, const std::string& messageId);

}  // namespace kav::session

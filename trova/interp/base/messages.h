// Every user-facing message has an English and a Japanese text; the system's
// default language chooses once at start.
#pragma once

#include <string>

namespace trova {

// True when messages are shown in Japanese.
bool InterpJapanese();

// The text of a bilingual message.
inline const wchar_t* Msg(const wchar_t* english, const wchar_t* japanese) {
  return InterpJapanese() ? japanese : english;
}

// "Not available in this build: " + what: a part of the system this build lacks.
std::wstring NotAvailableText(const std::wstring& what);

}  // namespace trova

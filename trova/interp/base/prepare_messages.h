// Message language of the load-time errors: every text has an English and a Japanese form.
#pragma once

#include <string>

namespace trova {

// True when load-time messages are given in Japanese.
bool LoadMessagesJapanese();
// Overrides the language chosen at start (tests); -1 returns to the system choice.
void SetLoadMessagesLanguageForTest(int japanese);

inline std::wstring LoadText(const wchar_t* english, const wchar_t* japanese) {
  return LoadMessagesJapanese() ? std::wstring(japanese) : std::wstring(english);
}

}  // namespace trova

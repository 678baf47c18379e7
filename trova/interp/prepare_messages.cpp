/*
 * Decides whether Japanese messages are used: a non-negative override wins, otherwise the system
 * default language is asked.
 */
#include "trova/interp/prepare_messages.h"

#include <windows.h>

namespace trova {
namespace {
int g_languageOverride = -1;
}

bool LoadMessagesJapanese() {
  if (g_languageOverride >= 0) return g_languageOverride != 0;
  return PRIMARYLANGID(GetSystemDefaultLangID()) == LANG_JAPANESE;
}

void SetLoadMessagesLanguageForTest(int japanese) { g_languageOverride = japanese; }

}  // namespace trova

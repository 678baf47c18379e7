/*
 * Picks the language of load-time messages: a non-negative override wins (0 means English),
 * otherwise InterpJapanese() decides on each call.
 */
#include "trova/interp/base/prepare_messages.h"

#include "trova/interp/base/messages.h"

namespace trova {
namespace {
int g_languageOverride = -1;
}

bool LoadMessagesJapanese() {
  if (g_languageOverride >= 0) return g_languageOverride != 0;
  return InterpJapanese();
}

void SetLoadMessagesLanguageForTest(int japanese) { g_languageOverride = japanese; }

}  // namespace trova

/*
 * Picks the English or Japanese wording of messages from the one JapaneseUi flag.
 */
#include "trova/interp/base/messages.h"

#include "trova/common/paths.h"

namespace trova {

bool InterpJapanese() { return JapaneseUi; }

std::wstring NotAvailableText(const std::wstring& what) {
  return Msg(L"Not available in this build: ", L"このビルドでは使えません: ") + what;
}

}  // namespace trova

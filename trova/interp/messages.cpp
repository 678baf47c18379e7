/*
 * Answers whether interpreter messages are in Japanese by reading JapaneseUi.
 */
#include "trova/interp/messages.h"

#include "trova/common/paths.h"

namespace trova {

bool InterpJapanese() { return JapaneseUi; }

}  // namespace trova

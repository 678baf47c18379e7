/*
 * Gives a caught exception's text: ScriptRaise returns its wide message, while other what() bytes
 * are widened singly, unsigned.
 */
#include "trova/interp/base/script_raise.h"

namespace trova {

std::wstring RaisedMessage(const std::exception& e) {
  if (const auto* raised = dynamic_cast<const ScriptRaise*>(&e)) return raised->message();
  const char* what = e.what();
  std::wstring text;
  while (what && *what) text.push_back(static_cast<unsigned char>(*what++));
  return text;
}

}  // namespace trova

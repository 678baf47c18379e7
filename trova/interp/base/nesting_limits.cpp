/*
 * Builds the error texts for nesting that goes too deep and measures the bracket depth of a text
 * in a single scan. The block text asks LoadMessagesJapanese for its language, while the others
 * follow InterpJapanese.
 */
#include "trova/interp/base/nesting_limits.h"

#include "trova/interp/base/messages.h"
#include "trova/interp/base/prepare_messages.h"

namespace trova {

std::wstring TooDeepRecursionText(int32_t levels, std::wstring_view name) {
  const std::wstring n = std::to_wstring(levels);
  if (InterpJapanese()) return L"再帰が深すぎます (" + n + L" 段): " + std::wstring(name);
  return L"Too deep recursion (" + n + L" levels): " + std::wstring(name);
}

std::wstring ExprNestedTooDeeplyText() {
  const std::wstring n = std::to_wstring(kMaxExprNesting);
  if (InterpJapanese()) return L"式の入れ子が深すぎます (" + n + L" 段まで)";
  return L"Expression nested too deeply (at most " + n + L" levels)";
}

std::wstring BlocksNestedTooDeeplyText() {
  const std::wstring n = std::to_wstring(kMaxBlockNesting);
  if (LoadMessagesJapanese()) return L"ブロックの入れ子が深すぎます (" + n + L" 段まで)";
  return L"Blocks nested too deeply (at most " + n + L" levels)";
}

std::wstring NoStackRoomText() {
  return Msg(L"Nested too deeply: no stack room left", L"入れ子が深すぎてスタックが足りません");
}

int32_t BracketNesting(std::wstring_view text, int32_t limit) {
  int32_t depth = 0, deepest = 0;
  bool inQuote = false;
  for (const wchar_t c : text) {
    if (c == L'"') {
      // A doubled quote inside a string flips the state twice and so leaves it unchanged.
      inQuote = !inQuote;
    } else if (inQuote) {
      continue;
    } else if (c == L'(' || c == L'[') {
      // The assignment runs only when depth passes the old maximum. With limit 2, "(((" returns 3
      // at the third bracket and the rest is not read.
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if ((c == L')' || c == L']') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace trova

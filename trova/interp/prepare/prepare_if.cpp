// Single-line IF statements become IFB blocks.
#include "trova/common/strconv.h"
#include "trova/interp/base/prepare_messages.h"
#include "trova/interp/base/prepare_text_util.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/core/script.h"
#include "trova/interp/prepare/prepare.h"
#include "trova/interp/prepare/prepare_state.h"

namespace trova {

using prep::FindOutsideQuotes;

// Errors come back through cond, which then starts with the error marker while both parts are
// empty; callers must test cond before using it as a condition.
void SplitIfThenElse(const std::wstring& text, std::wstring& cond, std::wstring& thenPart, std::wstring& elsePart) {
  const std::wstring marker(ScriptErrorMarker);
  constexpr size_t npos = std::wstring::npos;
  thenPart.clear();
  elsePart.clear();
  const size_t blank = text.find(L' ');
  std::wstring rest = blank == npos ? std::wstring() : TrimText(text.substr(blank + 1));
  if (FindOutsideQuotes(rest, L" IF ") != npos || FindOutsideQuotes(rest, L" IFB ") != npos ||
      FindOutsideQuotes(rest, L" ELSEIF ") != npos) {
    cond = marker + L"SyntaxError-85";
    return;
  }
  // A semicolon is tolerated only as the very last character, where it is dropped.
  const size_t semi = FindOutsideQuotes(rest, L";");
  if (semi != npos) {
    if (semi + 1 != rest.size()) {
      cond = marker + LoadText(L"The multi-declaration of the IF line is NG", L"IF行のマルチ宣言はNG");
      return;
    }
    rest.pop_back();
  }
  size_t p = FindOutsideQuotes(rest, L" THEN ");
  size_t condEnd = p;  // characters kept in the condition
  if (p == npos) {
    // THEN may follow a closing parenthesis directly. The parenthesis belongs to the condition:
    // "(A=1)THEN B=2" keeps five characters, "(A=1)". Both search texts are six characters long,
    // so one offset skips either.
    p = FindOutsideQuotes(rest, L")THEN ");
    condEnd = p == npos ? npos : p + 1;
  }
  if (p != npos) {
    cond = TrimText(rest.substr(0, condEnd));
    rest = rest.substr(p + 6);
    // After THEN is cut off, a directly following ELSE has lost its leading blank. Restoring it
    // lets the search below match, with an empty THEN part.
    if (rest.starts_with(L"ELSE ")) rest.insert(0, L" ");
    size_t g = FindOutsideQuotes(rest, L" ELSE ");
    size_t thenEnd = g;
    if (g == npos) {
      g = FindOutsideQuotes(rest, L")ELSE ");
      thenEnd = g == npos ? npos : g + 1;
    }
    if (g != npos) {
      thenPart = TrimText(rest.substr(0, thenEnd));
      elsePart = TrimText(rest.substr(g + 6));
    } else {
      thenPart = TrimText(rest);
    }
    return;
  }
  if (FindOutsideQuotes(rest, L" ELSE ") != npos || FindOutsideQuotes(rest, L")ELSE ") != npos)
    cond = marker + L"THEN: SyntaxError";
  else
    cond = TrimText(rest);
}

void ExpandSingleLineIf(PrepareState& st, const std::wstring& text, int32_t number) {
  // RESULT in a PROCEDURE replaces the whole statement with a single error line, so no block is
  // opened.
  if (st.inProcedure && text.find(L"RESULT") != std::wstring::npos && HasResultToken(text)) {
    st.resultSeen = true;
    if (st.procKind == 2) {
      const std::wstring message = LoadMessagesJapanese() ? L"PROCEDURE " + st.procName + L": Resultは無効です"
                                                          : L"There is RESULT: " + st.procName;
      AppendPrepared(st, std::wstring(ScriptErrorMarker) + message, number, text);
      return;
    }
  }
  std::wstring cond, thenPart, elsePart;
  SplitIfThenElse(text, cond, thenPart, elsePart);
  AppendPrepared(st, IsLoadErrorLine(cond) ? cond : L"IFB " + cond, number, text);
  // Without parts this is either an error line or the head of a block whose body and ENDIF come
  // from later lines.
  if (thenPart.empty() && elsePart.empty()) return;
  // An empty branch gets a placeholder, so the block has the same five lines in each case: "IF A
  // THEN B" becomes IFB A, B, ELSE, placeholder, ENDIF. All carry the number and text of the
  // source line.
  const std::wstring nop(SyntaxNopMarker);
  AppendPrepared(st, thenPart.empty() ? nop : thenPart, number, text);
  AppendPrepared(st, L"ELSE", number, text);
  AppendPrepared(st, elsePart.empty() ? nop : elsePart, number, text);
  AppendPrepared(st, L"ENDIF", number, text);
}

}  // namespace trova

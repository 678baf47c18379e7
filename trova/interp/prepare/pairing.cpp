/*
 * Turns a block-opening line into separated fields that hold its condition parts and the distances
 * to its partner lines. Each Pair routine takes the text after the keyword and scans downwards,
 * with a depth counter to step over nested blocks of its own sort, until the partner or FEND.
 * Partners are flagged through Claim, so that a caller can later tell a matched closer from a
 * stray one. A Pair routine reports failure as text behind ScriptErrorMarker. The lines below the
 * opener must still carry their keywords.
 */
#include "trova/interp/prepare/pairing.h"

#include <stdexcept>

#include "trova/common/strconv.h"
#include "trova/common/tokens.h"
#include "trova/interp/base/nesting_limits.h"
#include "trova/interp/base/prepare_messages.h"
#include "trova/interp/base/prepare_text_util.h"
#include "trova/interp/base/prepared_program.h"

namespace trova {

namespace {

// Raised when a search runs past the last prepared line; each routine turns it into
// its catch-all text.
struct RanOffList {};

// Ends the scan loops, which have no limit of their own. RanOffList has no std::exception base, so
// the Pair routines need catch (...) to turn it into text.
const std::wstring& LineAt(const std::vector<std::wstring>& lines, int32_t i) {
  if (i < 0 || size_t(i) >= lines.size()) throw RanOffList{};
  return lines[size_t(i)];
}

std::wstring ErrorLine(const std::wstring& message) {
  return std::wstring(ScriptErrorMarker) + message;
}

std::wstring ErrorLine(const wchar_t* english, const wchar_t* japanese) {
  return ErrorLine(LoadText(english, japanese));
}

// Works on a copy because the cut changes its argument. For a lone "REPEAT" or "TRY" the rest is
// empty, which PairRepeat and PairTry test for.
std::wstring OpenerRest(const std::vector<std::wstring>& lines, int32_t line) {
  std::wstring rest = LineAt(lines, line);
  CutAtChar(rest, L' ', false);
  return rest;
}

// Offset field of a partner index; an absent partner (-1) gives a negative offset.
std::wstring Offset(int32_t partner, int32_t opener) { return std::to_wstring(partner - opener); }

void Claim(PairingLines& p, int32_t index) {
  if (index > 0 && size_t(index) < p.Paired.size()) p.Paired[size_t(index)] = 1;
}

// Shared by both FOR forms: finds the NEXT that closes the FOR at line.
std::wstring FinishFor(PairingLines& p, int32_t line, std::wstring text) {
  // Counts the FOR at line itself; a nested FOR makes it 2 and its NEXT brings it back to 1, so
  // the scan goes on.
  int depth = 1;
  for (int32_t i = line + 1;; ++i) {
    const std::wstring& l = LineAt(p.Lines, i);
    if (l.starts_with(L"FOR ")) {
      ++depth;
    } else if (l.starts_with(L"NEXT ")) {
      // Refused at any depth, so an inner NEXT with text makes the outer FOR an error line too.
      return ErrorLine(L"Must describe nothing to NEXT", L"NEXT の後に記述はできません");
    } else if (l == L"FEND") {
      break;
    } else if (l == L"NEXT") {
      if (--depth == 0) {
        Claim(p, i);
        return text + Offset(i, line);
      }
    }
  }
  return ErrorLine(L"It doesn't have NEXT toward FOR", L"FORに対しNEXTが無い");
}

// FOR's TO and STEP keywords as words outside quotes, parentheses and brackets, so that
// a name such as AUTO or STEPSIZE does not split the line.
bool SplitForWords(const std::wstring& afterEq, std::wstring& start, std::wstring& end,
                   std::wstring& step) {
  const size_t to = prep::FindOutsideQuotes(afterEq, L" TO ", true, true);
  if (to == std::wstring::npos) return false;
  start = afterEq.substr(0, to + 1);
  const std::wstring tail = afterEq.substr(to + 4);
  // Passes over a " STEP" that merely begins a longer name. In "A + STEPSIZE STEP STEPSIZE" the
  // hit at 3 is followed by S, the hit at 12 by a blank, giving end "A + STEPSIZE" and step "
  // STEPSIZE".
  for (int n = 1;; ++n) {
    const size_t st = prep::FindOutsideQuotes(tail, L" STEP", true, true, n);
    if (st == std::wstring::npos) {
      end = tail;
      step = L"1";
      return true;
    }
    const size_t after = st + 5;
    const wchar_t next = after < tail.size() ? tail[after] : L' ';
    const bool nameChar =
        IsAsciiLetter(next) || IsAsciiDigit(next) || next == L'_' || next == L'$' || next == L'@';
    if (!nameChar) {
      end = tail.substr(0, st);
      step = tail.substr(after);
      return true;
    }
  }
}

}  // namespace

std::wstring NoPartnerMessage(const std::wstring& opener) {
  return std::wstring(ScriptErrorMarker) +
         (LoadMessagesJapanese() ? L"対応する " + opener + L" が無い" : L"No corresponding " + opener);
}

namespace {

// The result is a view into line, so line must outlive it.
std::wstring_view FirstWord(const std::wstring& line) {
  return std::wstring_view(line).substr(0, line.find(L' '));
}

bool IsOpenerWord(std::wstring_view w) {
  return w == L"IFB" || w == L"FOR" || w == L"WHILE" || w == L"REPEAT" || w == L"SELECT" || w == L"TRY";
}

bool IsCloserWord(std::wstring_view w) {
  return w == L"ENDIF" || w == L"NEXT" || w == L"WEND" || w == L"UNTIL" || w == L"SELEND" || w == L"ENDTRY";
}

}  // namespace

// Reads the first word of each line, so it must run before pairing replaces the openers' texts.
std::vector<uint8_t> OpenersNestedTooDeeply(const std::vector<std::wstring>& lines) {
  std::vector<uint8_t> tooDeep(lines.size(), 0);
  int32_t depth = 0;
  for (size_t q = 0; q < lines.size(); ++q) {
    const std::wstring_view word = FirstWord(lines[q]);
    if (IsOpenerWord(word)) {
      // A refused opener still raises the depth, because its closer will lower it again.
      if (++depth > kMaxBlockNesting) tooDeep[q] = 1;
    } else if (IsCloserWord(word)) {
      // Stray closers stop at 0; a negative depth would let later blocks nest deeper than the
      // limit.
      if (depth > 0) --depth;
    } else if (word == L"FEND" || word == L"FUNCTION" || word == L"PROCEDURE") {
      // Blocks left open in one procedure must not count against the next.
      depth = 0;
    }
  }
  return tooDeep;
}

std::wstring NestedTooDeeplyLine() { return ErrorLine(BlocksNestedTooDeeplyText()); }

// Also pairs an ELSEIF as an opener of its own: from depth 1 it reaches the same ENDIF. With IFB
// at 1, ELSEIF at 2 and 3, ELSE at 4 and ENDIF at 5, the IFB gets offsets 1, 3, 4 and the first
// ELSEIF gets 1, 2, 3.
std::wstring PairIfb(PairingLines p, int32_t line) {
  try {
    std::wstring cond = OpenerRest(p.Lines, line);
    // Five characters are compared but four are cut, so "(X)THEN" keeps its parenthesis and gives
    // "(X)". The size test keeps the subtraction from wrapping around.
    if (cond.size() >= 5) {
      const std::wstring tail = cond.substr(cond.size() - 5);
      if (tail == L" THEN" || tail == L")THEN") cond = TrimText(cond.substr(0, cond.size() - 4));
    }
    int depth = 1;
    int32_t elseIf = -1, elsePos = -1, endIf = -1;
    for (int32_t i = line + 1;; ++i) {
      const std::wstring& l = LineAt(p.Lines, i);
      if (l == L"FEND") break;
      if (l.starts_with(L"IFB ")) {
        ++depth;
      } else if (l == L"ENDIF") {
        if (--depth == 0) {
          endIf = i;
          break;
        }
      } else if (depth == 1) {
        if (l.starts_with(L"ELSEIF ")) {
          // Later ones are left out because each ELSEIF is paired itself and points to the next.
          if (elseIf < 0) elseIf = i;
        } else if (l.starts_with(L"ELSE ")) {
          return ErrorLine(L"ELSE: SyntaxError", L"ELSE行に記述がある");
        } else if (l == L"ELSE") {
          if (elsePos >= 0) return ErrorLine(L"ELSE Multiplex definition", L"ELSE多重定義");
          elsePos = i;
        }
      }
    }
    if (endIf < 0) return ErrorLine(L"It doesn't have ENDIF toward IFB", L"IFB に対しENDIF が無い");
    Claim(p, elseIf);
    Claim(p, elsePos);
    Claim(p, endIf);
    // A negative offset marks an absent partner: with IFB at 5, no ELSEIF or ELSE, and ENDIF at 9,
    // the offsets are -6, -6 and 4.
    return cond + L"`" + Offset(elseIf, line) + L"`" + Offset(elsePos, line) + L"`" + Offset(endIf, line);
  } catch (...) {
    return ErrorLine(L"IFB-ENDIF:SyntaxError");
  }
}

// Adds one "offset,text" field per branch in line order. With SELECT at 1, DEFAULT at 2, CASE at 4
// and SELEND at 9, the offsets are 1, 3 and 8.
std::wstring PairSelect(PairingLines p, int32_t line) {
  try {
    std::wstring text = OpenerRest(p.Lines, line) + L"`";
    // Held back until SELEND is found, so that a later error leaves no branch flagged.
    std::vector<int32_t> claimed;
    bool haveDefault = false;
    int depth = 1;
    for (int32_t i = line + 1;; ++i) {
      const std::wstring& l = LineAt(p.Lines, i);
      if (l.starts_with(L"SELECT ")) {
        ++depth;
      } else if (l == L"FEND") {
        return ErrorLine(L"It doesn't have SELEND toward SELECT", L"SELECT に対し SELEND が無い");
      } else if (l == L"SELEND") {
        --depth;
      }
      // Runs after the depth change: an inner SELEND lowers 2 to 1 and matches no branch word,
      // while this SELECT's own SELEND reaches 0 and ends the scan.
      if (depth == 1) {
        if (l.starts_with(L"CASE ")) {
          text += Offset(i, line) + L"," + l.substr(5) + L"`";
          claimed.push_back(i);
        } else if (l.starts_with(L"DEFAULT")) {
          if (l != L"DEFAULT" || haveDefault)
            return ErrorLine(L"DEFAULT Multiplex definition", L"DEFAULT 多重定義 or SyntaxError");
          haveDefault = true;
          text += Offset(i, line) + L",DEFAULT`";
          claimed.push_back(i);
        }
      } else if (depth == 0) {
        text += Offset(i, line) + L",SELEND";
        claimed.push_back(i);
        for (int32_t c : claimed) Claim(p, c);
        return text;
      }
    }
  } catch (...) {
    return ErrorLine(L"SELECT-SELEND:SyntaxError");
  }
}

std::wstring PairForTo(PairingLines p, int32_t line) {
  try {
    const std::wstring rest = OpenerRest(p.Lines, line);
    const size_t eq = rest.find(L'=');
    if (eq == std::wstring::npos)
      return ErrorLine(L"It doesn't have \"=\"", L"\"IN\" もしくは \"=\" 指定が無い");
    const std::wstring var = TrimText(rest.substr(0, eq));
    if (var.empty()) return ErrorLine(L"SyntaxError-50", L"変数が無い");
    const std::wstring afterEq = rest.substr(eq + 1);
    std::wstring start, end, step;
    if (!SplitForWords(afterEq, start, end, step)) {
      // Looser second try for a TO with no blank before it: " 1TO 3" matches at 2 and gives start
      // " 1" and end "3".
      const size_t to = afterEq.find(L"TO ");
      if (to == std::wstring::npos) return ErrorLine(L"It doesn't have \"TO\"", L"TOが無い");
      start = afterEq.substr(0, to);
      const std::wstring tail = afterEq.substr(to + 3);
      const size_t st = tail.find(L" STEP");
      if (st != std::wstring::npos) {
        end = tail.substr(0, st);
        step = tail.substr(st + 5);
      } else {
        end = tail;
        step = L"1";
      }
    }
    return FinishFor(p, line, var + L"`" + start + L"`" + end + L"`" + step + L"`");
  } catch (...) {
    return ErrorLine(L"FOR-NEXT:SyntaxError");
  }
}

// Both sides of the first " IN " are trimmed, unlike start and end in PairForTo, which keep their
// blanks.
std::wstring PairForIn(PairingLines p, int32_t line) {
  try {
    const std::wstring rest = OpenerRest(p.Lines, line);
    const size_t in = rest.find(L" IN ");
    if (in == std::wstring::npos)
      return ErrorLine(L"It doesn't have \"IN\"", L"\"IN\" もしくは \"=\" 指定が無い");
    const std::wstring var = TrimText(rest.substr(0, in));
    if (var.empty()) return ErrorLine(L"SyntaxError-51", L"変数が無い");
    const std::wstring coll = TrimText(rest.substr(in + 4));
    return FinishFor(p, line, var + L"`" + coll + L"`");
  } catch (...) {
    return ErrorLine(L"FOR-NEXT:SyntaxError");
  }
}

std::wstring PairWhile(PairingLines p, int32_t line) {
  try {
    const std::wstring text = OpenerRest(p.Lines, line) + L"`";
    int depth = 1;
    for (int32_t i = line + 1;; ++i) {
      const std::wstring& l = LineAt(p.Lines, i);
      if (l.starts_with(L"WHILE ")) {
        ++depth;
      } else if (l == L"FEND") {
        break;
      } else if (l == L"WEND" && --depth == 0) {
        Claim(p, i);
        return text + Offset(i, line);
      }
    }
    return ErrorLine(L"It doesn't have WEND toward WHILE", L"WHILE に対しWEND が無い");
  } catch (...) {
    return ErrorLine(L"WHILE-WEND:SyntaxError");
  }
}

// The condition stands on the closing line, so the text is read from the UNTIL found. An UNTIL
// without a condition is no match and the scan goes past it.
std::wstring PairRepeat(PairingLines p, int32_t line) {
  try {
    if (!OpenerRest(p.Lines, line).empty())
      return ErrorLine(L"Something is here after REPEAT", L"REPEAT の後に記述はできません");
    int depth = 1;
    for (int32_t i = line + 1;; ++i) {
      const std::wstring& l = LineAt(p.Lines, i);
      if (l == L"REPEAT") {
        ++depth;
      } else if (l == L"FEND") {
        break;
      } else if (l.starts_with(L"UNTIL ") && --depth == 0) {
        Claim(p, i);
        return OpenerRest(p.Lines, i) + L"`" + Offset(i, line);
      }
    }
    return ErrorLine(L"It doesn't have REPEAT toward UNTIL", L"UNTIL に対し REPEAT が無いか式定義が無い");
  } catch (...) {
    return ErrorLine(L"REPEAT-UNTIL:SyntaxError");
  }
}

namespace {

// Lines that open or close a loop or IFB block, for TRY's balance test.
int BlockBalanceStep(const std::wstring& l) {
  if (l.starts_with(L"IFB ") || l.starts_with(L"FOR ") || l.starts_with(L"WHILE ") || l == L"REPEAT")
    return 1;
  if (l == L"ENDIF" || l == L"NEXT" || l == L"WEND" || l.starts_with(L"UNTIL ")) return -1;
  return 0;
}

}  // namespace

// Searches twice, for the FINALLY or EXCEPT and then for the ENDTRY. The fields are separated by
// blanks: type (1 for EXCEPT, 0 for FINALLY), middle line relative to TRY, and ENDTRY relative to
// the middle line.
std::wstring PairTry(PairingLines p, int32_t line) {
  try {
    if (!OpenerRest(p.Lines, line).empty())
      return ErrorLine(L"Something is here after TRY", L"TRY の後に記述はできません");
    int balance = 0, depth = 1, type = 0;
    int32_t middle = -1;
    for (int32_t i = line + 1;; ++i) {
      const std::wstring& l = LineAt(p.Lines, i);
      if (l == L"FEND") break;
      if (l == L"TRY") {
        ++depth;
      } else if (l == L"FINALLY" || l == L"EXCEPT") {
        if (--depth == 0) {
          middle = i;
          type = l == L"EXCEPT" ? 1 : 0;
          break;
        }
      }
      balance += BlockBalanceStep(l);
    }
    if (middle < 0)
      return ErrorLine(L"It doesn't have FINALLY or EXCEPT toward TRY", L"TRY に対し FINALLY, EXCEPT が無い");
    if (balance != 0)
      return ErrorLine(L"TRY steps over the loop or block",
                       L"TRY がループかブロックを跨いでいる、もしくはブロックの対応が取れていない");
    Claim(p, middle);
    std::wstring text = std::to_wstring(type) + L" " + Offset(middle, line);
    depth = 1;
    int32_t endTry = -1;
    for (int32_t i = middle + 1;; ++i) {
      const std::wstring& l = LineAt(p.Lines, i);
      if (l == L"FEND") break;
      if (l == L"FINALLY" || l == L"EXCEPT") {
        // In this half a nested FINALLY or EXCEPT opens the level that its ENDTRY closes, so TRY
        // itself is not counted.
        ++depth;
      } else if (l == L"ENDTRY") {
        if (--depth == 0) {
          endTry = i;
          break;
        }
      }
      // Starts from the 0 tested above, so it measures the FINALLY or EXCEPT part alone.
      balance += BlockBalanceStep(l);
    }
    if (endTry < 0)
      return ErrorLine(L"It doesn't have ENDTRY toward FINALLY or EXCEPT",
                       L"FINALLY, EXCEPT に対し ENDTRY が無い");
    if (balance != 0)
      return ErrorLine(L"FINALLY or EXCEPT steps over the loop or block",
                       L"FINALLY or EXCEPT がループもしくはブロックを跨いでいる");
    Claim(p, endTry);
    return text + L" " + Offset(endTry, middle);
  } catch (...) {
    return ErrorLine(L"TRY:SyntaxError");
  }
}

bool FinallyHasJump(const std::vector<std::wstring>& lines, int32_t line) {
  int tryDepth = 1, loopDepth = 0;
  for (size_t i = size_t(line) + 1;; ++i) {
    if (i >= lines.size()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
    const std::wstring& l = lines[i];
    if (l == L"TRY") {
      ++tryDepth;
    } else if (l == L"ENDTRY") {
      if (--tryDepth == 0) return false;
    }
    if (l.starts_with(L"FOR ") || l.starts_with(L"WHILE ") || l == L"REPEAT") ++loopDepth;
    else if (l == L"NEXT" || l == L"WEND" || l.starts_with(L"UNTIL ")) --loopDepth;
    // A jump inside a loop of this part stays within the part and is allowed; at loop depth 0 it
    // would leave it.
    if (tryDepth == 1 && loopDepth == 0 && (l == L"BREAK" || l == L"CONTINUE")) return true;
    // Refused at any depth, since no enclosing loop holds an EXIT back.
    if (l == L"EXIT") return true;
  }
}

}  // namespace trova

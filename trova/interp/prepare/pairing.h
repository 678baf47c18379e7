// Block pairing: each block-opening line finds its partner lines and becomes a BlockLine
// (backquote-separated fields with partner offsets) or a load-error line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trova {

// The lines as preparation left them (keyword in front) and one "claimed" flag per line.
struct PairingLines {
  const std::vector<std::wstring>& Lines;
  std::vector<uint8_t>& Paired;
};

std::wstring PairIfb(PairingLines p, int32_t line);
std::wstring PairSelect(PairingLines p, int32_t line);
std::wstring PairForTo(PairingLines p, int32_t line);
std::wstring PairForIn(PairingLines p, int32_t line);
std::wstring PairWhile(PairingLines p, int32_t line);
std::wstring PairRepeat(PairingLines p, int32_t line);
std::wstring PairTry(PairingLines p, int32_t line);
// True when the FINALLY part starting at the line holds a forbidden BREAK, CONTINUE or EXIT.
// Throws std::out_of_range when no ENDTRY follows.
bool FinallyHasJump(const std::vector<std::wstring>& lines, int32_t line);
// Error line for a closing or middle line that no opener claimed.
std::wstring NoPartnerMessage(const std::wstring& opener);

// Block nesting: one flag per line, set on every block opener (IFB, FOR, WHILE, REPEAT,
// SELECT, TRY) that stands deeper than kMaxBlockNesting inside its procedure. Such an
// opener is not paired but becomes the load error of BlocksNestedTooDeeplyText, so that
// no executor or checker descends that deep.
std::vector<uint8_t> OpenersNestedTooDeeply(const std::vector<std::wstring>& lines);
// The load-error line such an opener becomes.
std::wstring NestedTooDeeplyLine();

}  // namespace trova

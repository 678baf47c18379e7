/*
 * Checks the pairing routines on small hand-written programs, without a script object or the rest
 * of preparation. Two tables drive the same helper: one with well-formed blocks, one with faulty
 * ones, each row giving the opener's index, the expected text and the lines that must end up
 * claimed. Separate tests cover the Japanese messages and the jump test for FINALLY parts. Offsets
 * in the expected texts are relative to the opener, so inserting a line into a row shifts them.
 */
#include "trova/interp/prepare/pairing.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "trova/interp/base/prepare_messages.h"

namespace trova {
namespace {

using Lines = std::vector<std::wstring>;
using PairFn = std::wstring (*)(PairingLines, int32_t);

// One table row. Both opener and claimed are indexes into lines, counted from 0; many rows begin
// with a filler "P" so that the opener is not at index 0.
struct PairCase {
  const char* name;
  PairFn fn;
  Lines lines;
  int32_t opener;
  std::wstring expected;
  std::vector<int32_t> claimed;  // lines whose flag must be set afterwards
};

// Spelled out instead of taken from ScriptErrorMarker, so a changed marker value makes these tests
// fail.
const std::wstring E = L"__TROVA_ERROR_ARI__";

// Each opener's text, and the partner lines it claimed (no others).
template <size_t N>
void ExpectPairCases(const PairCase (&cases)[N]) {
  for (const auto& c : cases) {
    // Fresh flags for each row, one per line, as Claim ignores an index beyond the end.
    std::vector<uint8_t> paired(c.lines.size(), 0);
    // The non-fatal EXPECT lets the remaining rows run after a mismatch; the name tells which row
    // failed.
    EXPECT_EQ(c.fn({c.lines, paired}, c.opener), c.expected) << c.name;
    std::vector<uint8_t> want(c.lines.size(), 0);
    for (int32_t i : c.claimed) want[size_t(i)] = 1;
    // Compares the whole vector, so a flag set on a wrong line fails as much as a missing one.
    EXPECT_EQ(paired, want) << c.name;
  }
}

TEST(Pairing, OpenerTextAndClaimedPartners) {
  const PairCase cases[] = {
      {"ifb without else at line 5",
       PairIfb,
       {L"PROCEDURE __MAIN__()", L"A", L"B", L"C", L"D", L"IFB X = 1 THEN", L"Y", L"Z", L"W", L"ENDIF", L"FEND"},
       5, L"X = 1`-6`-6`4", {9}},
      {"ifb with paren then keeps the paren",
       PairIfb, {L"IFB (X)THEN", L"ENDIF", L"FEND"}, 0, L"(X)`-1`-1`1", {1}},
      {"ifb records first elseif only",
       PairIfb,
       {L"P", L"IFB A", L"ELSEIF B", L"ELSEIF C", L"ELSE", L"ENDIF", L"FEND"},
       1, L"A`1`3`4", {2, 4, 5}},
      {"elseif pairs relative to itself",
       PairIfb,
       {L"P", L"IFB A", L"ELSEIF B", L"ELSEIF C", L"ELSE", L"ENDIF", L"FEND"},
       2, L"B`1`2`3", {3, 4, 5}},
      {"bare elseif is not recorded",
       PairIfb, {L"P", L"IFB A", L"ELSEIF", L"ENDIF", L"FEND"}, 1, L"A`-2`-2`2", {3}},
      {"nested ifb keeps its else and endif",
       PairIfb,
       {L"P", L"IFB A", L"IFB B", L"ELSE", L"ENDIF", L"ELSE", L"ENDIF", L"FEND"},
       1, L"A`-2`4`5", {5, 6}},
      {"select with default before case keeps line order",
       PairSelect,
       {L"P", L"SELECT X", L"DEFAULT", L"A", L"CASE 1, \"`\"", L"B", L"SELECT Y", L"CASE 9", L"SELEND", L"SELEND", L"FEND"},
       1, L"X`1,DEFAULT`3,1, \"`\"`8,SELEND", {2, 4, 9}},
      {"for to without step",
       PairForTo, {L"P", L"FOR I = 1 TO 10", L"NEXT", L"FEND"}, 1, L"I` 1 `10`1`1", {2}},
      {"for to with step keeps leading blank",
       PairForTo, {L"P", L"FOR I = 1 TO 10 STEP 2", L"NEXT", L"FEND"}, 1, L"I` 1 `10` 2`1", {2}},
      {"for to with a name holding TO",
       PairForTo, {L"P", L"FOR I = AUTO TO 5", L"NEXT", L"FEND"}, 1, L"I` AUTO `5`1`1", {2}},
      {"for to with a name starting with STEP",
       PairForTo, {L"P", L"FOR I = 1 TO A + STEPSIZE STEP STEPSIZE", L"NEXT", L"FEND"}, 1,
       L"I` 1 `A + STEPSIZE` STEPSIZE`1", {2}},
      {"for to with TO inside a string",
       PairForTo, {L"P", L"FOR I = LEN(\" TO \") TO 5", L"NEXT", L"FEND"}, 1, L"I` LEN(\" TO \") `5`1`1", {2}},
      {"for to falls back to the plain TO search",
       PairForTo, {L"P", L"FOR I = 1TO 3", L"NEXT", L"FEND"}, 1, L"I` 1`3`1`1", {2}},
      {"nested for",
       PairForTo, {L"P", L"FOR I = 1 TO 2", L"FOR J = 1 TO 2", L"NEXT", L"NEXT", L"FEND"}, 1, L"I` 1 `2`1`3", {4}},
      {"for in", PairForIn, {L"P", L"FOR X IN A[1]", L"NEXT", L"FEND"}, 1, L"X`A[1]`1", {2}},
      {"while", PairWhile, {L"P", L"WHILE A < 3", L"WHILE B", L"WEND", L"WEND", L"FEND"}, 1, L"A < 3`3", {4}},
      {"repeat takes the until condition",
       PairRepeat, {L"P", L"REPEAT", L"REPEAT", L"UNTIL B", L"UNTIL A = 1", L"FEND"}, 1, L"A = 1`3", {4}},
      {"try finally 3 below, endtry 2 below it",
       PairTry, {L"P", L"TRY", L"A", L"B", L"FINALLY", L"C", L"ENDTRY", L"FEND"}, 1, L"0 3 2", {4, 6}},
      {"try except",
       PairTry, {L"P", L"TRY", L"FOR I = 1 TO 2", L"NEXT", L"EXCEPT", L"ENDTRY", L"FEND"}, 1, L"1 3 1", {4, 5}},
      {"nested try",
       PairTry,
       {L"P", L"TRY", L"TRY", L"FINALLY", L"ENDTRY", L"EXCEPT", L"TRY", L"EXCEPT", L"ENDTRY", L"ENDTRY", L"FEND"},
       1, L"1 4 4", {5, 9}},
  };
  ExpectPairCases(cases);
}

// Needs the English messages in force. FEND ends a search even if the closer follows it, as in the
// first row, while a list that ends without FEND gives the catch-all SyntaxError text. Rows with a
// non-empty claimed list fail after FINALLY or EXCEPT was found: PairTry flags that line before it
// looks for ENDTRY.
TEST(Pairing, ErrorsLeavePartnersUnclaimed) {
  const PairCase cases[] = {
      {"ifb without endif", PairIfb, {L"P", L"IFB A", L"ELSE", L"FEND", L"ENDIF"}, 1,
       E + L"It doesn't have ENDIF toward IFB", {}},
      {"else with text", PairIfb, {L"P", L"IFB A", L"ELSE X", L"ENDIF", L"FEND"}, 1, E + L"ELSE: SyntaxError", {}},
      {"two else", PairIfb, {L"P", L"IFB A", L"ELSE", L"ELSE", L"ENDIF", L"FEND"}, 1,
       E + L"ELSE Multiplex definition", {}},
      {"ifb runs off the list", PairIfb, {L"IFB A"}, 0, E + L"IFB-ENDIF:SyntaxError", {}},
      {"select without selend", PairSelect, {L"P", L"SELECT A", L"CASE 1", L"FEND"}, 1,
       E + L"It doesn't have SELEND toward SELECT", {}},
      {"second default", PairSelect, {L"P", L"SELECT A", L"DEFAULT", L"DEFAULT", L"SELEND", L"FEND"}, 1,
       E + L"DEFAULT Multiplex definition", {}},
      {"default with text", PairSelect, {L"P", L"SELECT A", L"DEFAULT X", L"SELEND", L"FEND"}, 1,
       E + L"DEFAULT Multiplex definition", {}},
      {"select runs off", PairSelect, {L"SELECT A"}, 0, E + L"SELECT-SELEND:SyntaxError", {}},
      {"for without =", PairForTo, {L"P", L"FOR I", L"NEXT", L"FEND"}, 1, E + L"It doesn't have \"=\"", {}},
      {"for without variable", PairForTo, {L"P", L"FOR = 1 TO 2", L"NEXT", L"FEND"}, 1, E + L"SyntaxError-50", {}},
      {"for without TO", PairForTo, {L"P", L"FOR I = 1", L"NEXT", L"FEND"}, 1, E + L"It doesn't have \"TO\"", {}},
      {"next with variable", PairForTo, {L"P", L"FOR I = 1 TO 2", L"FOR J = 1 TO 2", L"NEXT J", L"NEXT", L"FEND"},
       1, E + L"Must describe nothing to NEXT", {}},
      {"for without next", PairForTo, {L"P", L"FOR I = 1 TO 2", L"FEND", L"NEXT"}, 1,
       E + L"It doesn't have NEXT toward FOR", {}},
      {"for to runs off", PairForTo, {L"FOR I = 1 TO 2"}, 0, E + L"FOR-NEXT:SyntaxError", {}},
      {"for in without IN", PairForIn, {L"P", L"FOR X", L"NEXT", L"FEND"}, 1, E + L"It doesn't have \"IN\"", {}},
      {"while without wend", PairWhile, {L"P", L"WHILE A", L"FEND"}, 1, E + L"It doesn't have WEND toward WHILE", {}},
      {"while runs off", PairWhile, {L"WHILE A"}, 0, E + L"WHILE-WEND:SyntaxError", {}},
      {"repeat with text", PairRepeat, {L"P", L"REPEAT X", L"UNTIL A", L"FEND"}, 1,
       E + L"Something is here after REPEAT", {}},
      {"until without condition", PairRepeat, {L"P", L"REPEAT", L"UNTIL", L"FEND"}, 1,
       E + L"It doesn't have REPEAT toward UNTIL", {}},
      {"repeat runs off", PairRepeat, {L"REPEAT"}, 0, E + L"REPEAT-UNTIL:SyntaxError", {}},
      {"try with text", PairTry, {L"P", L"TRY X", L"FINALLY", L"ENDTRY", L"FEND"}, 1,
       E + L"Something is here after TRY", {}},
      {"try without finally", PairTry, {L"P", L"TRY", L"ENDTRY", L"FEND"}, 1,
       E + L"It doesn't have FINALLY or EXCEPT toward TRY", {}},
      {"try steps over a block", PairTry, {L"P", L"TRY", L"IFB A", L"FINALLY", L"ENDIF", L"ENDTRY", L"FEND"}, 1,
       E + L"TRY steps over the loop or block", {}},
      {"finally without endtry", PairTry, {L"P", L"TRY", L"FINALLY", L"FEND"}, 1,
       E + L"It doesn't have ENDTRY toward FINALLY or EXCEPT", {2}},
      {"finally steps over a block", PairTry, {L"P", L"TRY", L"EXCEPT", L"WHILE A", L"ENDTRY", L"WEND", L"FEND"}, 1,
       E + L"FINALLY or EXCEPT steps over the loop or block", {2}},
      {"try runs off", PairTry, {L"TRY", L"FINALLY"}, 0, E + L"TRY:SyntaxError", {1}},
  };
  ExpectPairCases(cases);
}

TEST(Pairing, JapaneseTexts) {
  // As the expectations show, 1 selects the Japanese texts and 0 the English ones.
  SetLoadMessagesLanguageForTest(1);
  std::vector<uint8_t> paired(3, 0);
  // FEND stands where ENDIF is expected, so PairIfb takes its missing-partner return and not the
  // catch-all.
  const Lines lines = {L"P", L"IFB A", L"FEND"};
  EXPECT_EQ(PairIfb({lines, paired}, 1), E + L"IFB に対しENDIF が無い");
  EXPECT_EQ(NoPartnerMessage(L"FOR"), E + L"対応する FOR が無い");
  SetLoadMessagesLanguageForTest(0);
  EXPECT_EQ(NoPartnerMessage(L"FOR"), E + L"No corresponding FOR");
  // The setting outlives this test, so the forced language is given up again; a Japanese one left
  // in force would break the English texts expected by ErrorsLeavePartnersUnclaimed.
  SetLoadMessagesLanguageForTest(-1);
}

TEST(Pairing, FinallyJumps) {
  struct Case {
    Lines lines;
    bool jump;
  } cases[] = {
      {{L"FINALLY", L"FOR I = 1 TO 2", L"BREAK", L"NEXT", L"ENDTRY"}, false},
      {{L"FINALLY", L"BREAK", L"ENDTRY"}, true},
      {{L"FINALLY", L"CONTINUE", L"ENDTRY"}, true},
      {{L"FINALLY", L"BREAK 2", L"ENDTRY"}, false},
      {{L"FINALLY", L"WHILE A", L"EXIT", L"WEND", L"ENDTRY"}, true},
      {{L"FINALLY", L"TRY", L"BREAK", L"FINALLY", L"ENDTRY", L"ENDTRY"}, false},
      {{L"FINALLY", L"ENDTRY", L"BREAK"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(FinallyHasJump(c.lines, 0), c.jump) << c.lines[1];
  // Without an ENDTRY the scan reaches index 2, past the two lines, and throws.
  EXPECT_THROW(FinallyHasJump({L"FINALLY", L"A"}, 0), std::out_of_range);
}

}  // namespace
}  // namespace trova

/*
 * Turns a copy of a seed script into a mutant by applying one to three randomly chosen edits, each
 * working on the lines the previous one left. Every choice is drawn from the one generator passed
 * in, so the same seed lines and generator state give the same mutant. Adding, removing or
 * reordering a draw therefore changes what later draws yield. Each edit that is applied also
 * records a step, whose line numbers count from 1 and refer to the script at that moment.
 */
#include "tests/fuzz/script_mutator.h"

#include <algorithm>
#include <cctype>

namespace trova::fuzz {
namespace {

const char* const kBlockWords[] = {"IFB",   "ELSEIF", "ELSE",   "ENDIF",   "FOR",       "NEXT",      "WHILE",
                                   "WEND",  "REPEAT", "UNTIL",  "SELECT",  "CASE",      "DEFAULT",   "SELEND",
                                   "TRY",   "EXCEPT", "FINALLY", "ENDTRY", "FUNCTION",  "PROCEDURE", "FEND",
                                   "MODULE", "ENDMODULE", "TEXTBLOCK", "ENDTEXTBLOCK", "WITH", "ENDWITH"};

const char* const kInsertedBlockLines[] = {
    "IFB 1 = 1",  "ELSE",        "ENDIF",      "FOR fz = 1 TO 2", "NEXT",          "WHILE FALSE", "WEND",
    "REPEAT",     "UNTIL TRUE",  "SELECT 1",   "CASE 1",          "SELEND",        "TRY",         "EXCEPT",
    "FINALLY",    "ENDTRY",      "FEND",       "PROCEDURE Fz()",  "FUNCTION Fz2()", "MODULE Mz",  "ENDMODULE",
    "TEXTBLOCK",  "ENDTEXTBLOCK", "WITH fz",   "ENDWITH",         "BREAK",         "CONTINUE",    "EXIT"};

// Skips leading blanks and stops at a blank or an opening parenthesis, so "  while(x" gives
// "WHILE". A blank line gives an empty word, which matches no keyword.
std::string FirstWordUpper(const std::string& line) {
  size_t b = 0;
  while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
  size_t e = b;
  while (e < line.size() && line[e] != ' ' && line[e] != '\t' && line[e] != '(') ++e;
  std::string w = line.substr(b, e - b);
  for (char& c : w) c = char(std::toupper(static_cast<unsigned char>(c)));
  return w;
}

bool IsBlockLine(const std::string& line) {
  const std::string w = FirstWordUpper(line);
  for (const char* k : kBlockWords)
    if (w == k) return true;
  return false;
}

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

size_t NestingDepth(TRandom& r) {
  static const size_t kDepths[] = {10, 200, 1500, 2999, 3001, 6000, 25000};
  return kDepths[r.Below(std::size(kDepths))];
}

size_t AnyLine(const TMutant& m, TRandom& r) { return r.Below(m.lines.size()); }
// Unlike AnyLine, this may return the line count itself, meaning after the last line, and it works
// on an empty script, where it returns 0.
size_t AnyPosition(const TMutant& m, TRandom& r) { return r.Below(m.lines.size() + 1); }

void Insert(TMutant& m, size_t at, std::vector<std::string> lines) {
  m.lines.insert(m.lines.begin() + std::ptrdiff_t(std::min(at, m.lines.size())), lines.begin(), lines.end());
}

void DeleteLine(TMutant& m, TRandom& r) {
  if (m.lines.empty()) return;
  const size_t i = AnyLine(m, r);
  m.steps.push_back("delete line " + std::to_string(i + 1));
  m.lines.erase(m.lines.begin() + std::ptrdiff_t(i));
}

void DuplicateLine(TMutant& m, TRandom& r) {
  if (m.lines.empty()) return;
  const size_t i = AnyLine(m, r);
  m.steps.push_back("duplicate line " + std::to_string(i + 1));
  m.lines.insert(m.lines.begin() + std::ptrdiff_t(i), m.lines[i]);
}

void SwapLines(TMutant& m, TRandom& r) {
  if (m.lines.size() < 2) return;
  // Two separate declarators are evaluated left to right, which keeps the draws in a fixed order.
  // Both may pick the same line; the script then stays as it was, though the step is still
  // recorded.
  const size_t a = AnyLine(m, r), b = AnyLine(m, r);
  m.steps.push_back("swap lines " + std::to_string(a + 1) + " and " + std::to_string(b + 1));
  std::swap(m.lines[a], m.lines[b]);
}

void DropBlockKeyword(TMutant& m, TRandom& r) {
  std::vector<size_t> blocks;
  for (size_t i = 0; i < m.lines.size(); ++i)
    if (IsBlockLine(m.lines[i])) blocks.push_back(i);
  // A script without block lines still gets an edit, unless it has no lines at all: DeleteLine
  // then returns without recording a step.
  if (blocks.empty()) return DeleteLine(m, r);
  const size_t i = blocks[r.Below(blocks.size())];
  // The step quotes the line, so it has to be built before the erase.
  m.steps.push_back("drop block line " + std::to_string(i + 1) + ": " + m.lines[i]);
  m.lines.erase(m.lines.begin() + std::ptrdiff_t(i));
}

void AddBlockKeyword(TMutant& m, TRandom& r) {
  const std::string line = kInsertedBlockLines[r.Below(std::size(kInsertedBlockLines))];
  const size_t at = AnyPosition(m, r);
  m.steps.push_back("add \"" + line + "\" before line " + std::to_string(at + 1));
  Insert(m, at, {line});
}

void CutQuoteOrBracket(TMutant& m, TRandom& r) {
  // Collects the line and column of each mark first, so every mark is equally likely to be cut,
  // however they are spread over the lines.
  std::vector<std::pair<size_t, size_t>> marks;
  for (size_t i = 0; i < m.lines.size(); ++i)
    for (size_t j = 0; j < m.lines[i].size(); ++j)
      if (std::string("\"()[]").find(m.lines[i][j]) != std::string::npos) marks.emplace_back(i, j);
  if (marks.empty()) return AddBlockKeyword(m, r);
  const auto [i, j] = marks[r.Below(marks.size())];
  m.steps.push_back("cut '" + std::string(1, m.lines[i][j]) + "' in line " + std::to_string(i + 1));
  m.lines[i].erase(j, 1);
}

void DeepNesting(TMutant& m, TRandom& r) {
  const size_t depth = NestingDepth(r);
  const size_t at = AnyPosition(m, r);
  // Values 4 and 5 both reach the default, so nested blocks come up twice as often as each of the
  // other forms.
  switch (r.Below(6)) {
    case 0:
      Insert(m, at, {"fz = " + Repeat("(", depth) + "1" + Repeat(")", depth)});
      m.steps.push_back(std::to_string(depth) + " nested parentheses");
      break;
    case 1:
      Insert(m, at, {"fz = " + Repeat("ABS(", depth) + "1" + Repeat(")", depth)});
      m.steps.push_back(std::to_string(depth) + " nested calls");
      break;
    case 2:
      Insert(m, at, {"DIM fzA[2]", "fz = " + Repeat("FZA[", depth) + "0" + Repeat("]", depth)});
      m.steps.push_back(std::to_string(depth) + " nested indexes");
      break;
    case 3:
      Insert(m, at, {"fz = " + Repeat("(", depth) + "1"});
      m.steps.push_back(std::to_string(depth) + " unclosed parentheses");
      break;
    default: {
      // The openers come first, then perhaps one statement, then as many ENDIF lines: depth 10
      // adds 20 or 21 lines.
      std::vector<std::string> block(depth, "IFB 1 = 1");
      if (r.OneIn(2)) block.push_back("fz = 1");
      block.insert(block.end(), depth, "ENDIF");
      Insert(m, at, block);
      m.steps.push_back(std::to_string(depth) + " nested IFB blocks");
      break;
    }
  }
}

void LongLine(TMutant& m, TRandom& r) {
  static const size_t kLengths[] = {1000, 70000, 400000};
  const size_t length = kLengths[r.Below(std::size(kLengths))];
  const size_t at = AnyPosition(m, r);
  if (r.OneIn(2)) Insert(m, at, {"PRINT \"" + std::string(length, 'x') + "\""});
  else Insert(m, at, {"fz = 1" + Repeat(" + 1", length / 4)});
  m.steps.push_back("long line of about " + std::to_string(length) + " characters");
}

void BadBytes(TMutant& m, TRandom& r) {
  // An empty script gets one empty line, so that there is a line to put the bytes into.
  if (m.lines.empty()) m.lines.emplace_back();
  const size_t i = AnyLine(m, r);
  std::string bytes;
  // The count is drawn once, in the initializer, and gives 1 to 8 bytes; each byte then takes its
  // own draw.
  for (size_t n = 1 + r.Below(8); n > 0; --n) {
    static const unsigned char kBad[] = {0x00, 0x01, 0x08, 0x0D, 0x1A, 0x1F, 0x7F, 0x80, 0xC0,
                                         0xC3, 0xE3, 0xEF, 0xF5, 0xFE, 0xFF, 0x81, 0x82, 0xA0};
    bytes.push_back(char(kBad[r.Below(std::size(kBad))]));
  }
  // The + 1 allows the position after the last character, which is also the only one in an empty
  // line.
  const size_t at = r.Below(m.lines[i].size() + 1);
  m.lines[i].insert(at, bytes);
  m.steps.push_back("bad bytes in line " + std::to_string(i + 1));
}

void Recursion(TMutant& m, TRandom& r, const std::string& selfName) {
  const size_t at = AnyPosition(m, r);
  if (r.OneIn(3)) {
    Insert(m, at, {"CALL " + selfName});
    m.steps.push_back("the script calls itself");
    return;
  }
  // The call goes to a random place and the procedure to the end of the script. The procedure
  // calls itself with n + 1 and has no condition that stops it.
  Insert(m, at, {"FzDeep(0)"});
  m.lines.insert(m.lines.end(), {"PROCEDURE FzDeep(n)", "  FzDeep(n + 1)", "FEND"});
  m.steps.push_back("endless recursion");
}

}  // namespace

TMutant Mutate(const std::vector<std::string>& seedLines, TRandom& random, const std::string& selfName) {
  TMutant m{seedLines, {}};
  // The initializer runs once, so the number of rounds, 1 to 3, is fixed before the first edit.
  for (size_t n = 1 + random.Below(3); n > 0; --n) {
    switch (random.Below(10)) {
      case 0: DeleteLine(m, random); break;
      case 1: DuplicateLine(m, random); break;
      case 2: SwapLines(m, random); break;
      case 3: DropBlockKeyword(m, random); break;
      case 4: AddBlockKeyword(m, random); break;
      case 5: CutQuoteOrBracket(m, random); break;
      case 6: DeepNesting(m, random); break;
      case 7: LongLine(m, random); break;
      case 8: BadBytes(m, random); break;
      // Of the ten values only 9 gets here, so each kind of edit is about equally likely to be
      // chosen.
      default: Recursion(m, random, selfName); break;
    }
  }
  return m;
}

}  // namespace trova::fuzz

// Load-time declarations of the preparation pass: TEXTBLOCK, MODULE/CLASS, procedure
// headers and FEND, RESULT use, CONST, PUBLIC, module-level DIM and HASHTBL, DEF_DLL
// and OPTION lines.
#include <stdexcept>

#include "trova/common/namemaps.h"
#include "trova/common/strconv.h"
#include "trova/common/tokens.h"
#include "trova/interp/base/prepare_messages.h"
#include "trova/interp/base/prepare_text_util.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/services.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/host/error_report.h"
#include "trova/interp/prepare/prepare.h"
#include "trova/interp/prepare/prepare_state.h"

namespace trova {

namespace {

// Prefix that turns a prepared line into a load-error line; MarkError puts it and a message in
// place of the line being analysed.
const std::wstring kMarker(ScriptErrorMarker);

// The line under analysis is the last one appended, so PreparedLines must not be empty. The
// reference points into the vector and goes stale when another line is appended. A caller that
// still needs the text after clearing the slot must copy it first, as AnalyseDeclarationLine does.
std::wstring& LastLine(PrepareState& st) { return st.s.PreparedLines.back(); }
void MarkError(PrepareState& st, const std::wstring& message) { LastLine(st) = kMarker + message; }
int32_t LastIndex(PrepareState& st) { return int32_t(st.s.PreparedLines.size()) - 1; }

// Cuts the first token at any of delims; brackets/quotes respected when asked.
// Returns the rest after the delimiter.
bool CutOneToken(const std::wstring& text, const std::wstring& delims, bool respect, std::wstring& rest) {
  // Empty tokens are skipped.
  size_t i = 0;
  // One pass per token. With "," as delimiter, ",,A,B" gives two empty tokens that are skipped,
  // then A ends at index 3 and rest becomes "B".
  for (;;) {
    bool inQuote = false;
    int paren = 0, bracket = 0;
    size_t start = i;
    for (; i < text.size(); ++i) {
      const wchar_t c = text[i];
      if (respect && c == L'"') {
        inQuote = !inQuote;
        continue;
      }
      if (respect && !inQuote) {
        if (c == L'[') ++bracket;
        else if (c == L']') --bracket;
      }
      if ((!respect || (!inQuote && paren <= 0 && bracket <= 0)) && delims.find(c) != std::wstring::npos) break;
    }
    // The text ran out before a delimiter. The result is true only if a non-empty token was
    // pending; rest is empty, as it also is for "A,", so testing rest alone does not tell "A" from
    // "A,".
    if (i >= text.size()) {
      rest.clear();
      return i > start;
    }
    if (i > start) {
      rest = text.substr(i + 1);
      return true;
    }
    ++i;  // empty token: skip the delimiter
  }
}

// Opens a procedure. inProcedure stays set until FEND, so a second header before that is reported
// as nested and leaves the name and kind of the open procedure untouched.
void DeclareProcedure(PrepareState& st, const std::wstring& word, const std::wstring& rest) {
  TUScript& s = st.s;
  if (st.inProcedure) {
    ReportPrepareError(st, LoadMessagesJapanese() ? st.procName + L": 関数が入れ子しているか、閉じていません"
                                                  : L"Function/Procedure is nest or not closed: " + st.procName);
    return;
  }
  st.inProcedure = true;
  st.resultSeen = false;
  // Kind 1 must use RESULT before its FEND and kind 2 must not use it; both checks read this
  // field.
  st.procKind = word == L"FUNCTION" ? 1 : 2;
  // The name ends at the parameter list: "ADD(A,B)" gives "ADD". Without a parenthesis the whole
  // rest is the name.
  st.procName = TrimText(rest.substr(0, rest.find(L'(')));
  if (HasExtraToken(st.procName, false)) {
    ReportPrepareError(st, L"SyntaxError-36:" + st.procName);
    return;
  }
  const std::wstring qualified = st.Qualify(st.procName);
  // ProcNames and ProcEntries must grow together, one entry per new name. An entry is "kind,line
  // index", so a FUNCTION header at prepared index 12 is stored as "1,12". A duplicate adds to
  // neither table, and the first definition stays.
  if (s.ProcNames->IndexOf(qualified) < 0) {
    s.ProcNames->Add(qualified);
    s.ProcEntries.push_back(std::to_wstring(st.procKind) + L"," + std::to_wstring(LastIndex(st)));
  } else {
    ReportPrepareError(st, LoadMessagesJapanese() ? st.procName + L": 多重定義です"
                                                  : L"It is multiplex definition: " + st.procName);
  }
}

// The constructor order written after a module name; not an integer ends preparation.
int32_t ParseOrder(const std::wstring& text) {
  // The text must not be empty, since its first character is read unchecked; DeclareModule uses 0
  // itself when no order is written. A lone sign fails because no digit follows it.
  size_t i = (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
  int64_t v = 0;
  bool ok = i < text.size();
  for (; ok && i < text.size(); ++i) {
    // The bound is tested before the multiplication, which keeps v far inside 64 bits however many
    // digits follow. Values slightly too large get through here and are refused by the exact
    // 32-bit range test below, after the sign is applied, so -2147483648 is accepted and
    // 2147483648 is not.
    ok = text[i] >= L'0' && text[i] <= L'9' && v < 3000000000LL;
    v = v * 10 + (text[i] - L'0');
  }
  if (text[0] == L'-') v = -v;
  if (!ok || v > 2147483647LL || v < -2147483648LL)
    throw std::invalid_argument("'" + std::string(text.begin(), text.end()) + "' is not a valid integer value");
  return int32_t(v);
}

void DeclareModule(PrepareState& st, const std::wstring& rest) {
  TUScript& s = st.s;
  const int32_t line = LastIndex(st);
  // A module stays open until ENDMODULE or ENDCLASS empties moduleName. A header inside it is
  // marked as an error and the outer module remains the current one.
  if (!st.moduleName.empty()) {
    AddModuleErrorEntry(st, line);
    MarkError(st, LoadText(L"MODULE is multiplexing", L"MODULEが多重化している"));
    return;
  }
  const size_t blank = rest.find(L' ');
  const std::wstring name = TrimText(rest.substr(0, blank));
  const std::wstring orderText = blank == std::wstring::npos ? std::wstring() : TrimText(rest.substr(blank + 1));
  // "M 5" gives name M and order 5, and "M" alone gives order 0. ParseOrder can throw, and it runs
  // before any table or state is changed.
  const int32_t order = orderText.empty() ? 0 : ParseOrder(orderText);
  // Each refusal from here on leaves moduleName empty, so the lines that follow are not treated as
  // part of a module and the matching ENDMODULE is marked with SyntaxError-35.
  if (HasExtraToken(name, true) || name.find(L'.') != std::wstring::npos) {
    AddModuleErrorEntry(st, line);
    MarkError(st, L"SyntaxError-32");
  } else if (name == L"THIS" || name == L"GLOBAL") {
    AddModuleErrorEntry(st, line);
    MarkError(st, L"prohibition word: " + name);
  } else if (s.ModuleNames->IndexOf(name) >= 0) {
    AddModuleErrorEntry(st, line);
    MarkError(st, LoadText(L"It is multiplex definition", L"多重定義です"));
  } else {
    // The open module is recorded both in the preparation state and in GlobalScope, and the end of
    // the module must clear both. The ModuleNames entry stays, which is how a later module of the
    // same name is found to be a duplicate.
    st.moduleName = name;
    s.ModuleNames->AddValue(name, order);
    s.GlobalScope.ModuleName = name;
    LastLine(st).clear();
  }
}

void BeginTextBlock(PrepareState& st, const std::wstring& name) {
  // Refused before inTextBlock is set, so the lines after a bad header are analysed as ordinary
  // lines.
  if (HasExtraToken(name, true)) {
    MarkError(st, L"SyntaxError-31");
    return;
  }
  LastLine(st).clear();
  st.blockLines.clear();
  st.inTextBlock = true;
  // A block without a name is a comment: its lines are blanked and not collected, and nothing is
  // stored at its end.
  st.commentBlock = name.empty();
  st.blockIndex = -1;
  if (name.empty()) return;
  const std::wstring qualified = st.Qualify(name);
  std::wstring message;
  // If the declaration fails, the header line carries the message but the block stays open with
  // blockIndex at -1. Its body is then still swallowed instead of being analysed as code, and
  // EndTextBlock stores nothing.
  DeclareTextBlock(st.s, qualified, message);
  if (!message.empty()) MarkError(st, message);
  else st.blockIndex = st.s.TextBlockNames->IndexOf(qualified);
}

void EndTextBlock(PrepareState& st, const std::wstring& rest) {
  if (!rest.empty()) {
    MarkError(st, L"SyntaxError-30");
    return;
  }
  if (!st.inTextBlock) {
    MarkError(st, LoadText(L"It doesn't pair with \"TEXTBLOCK\"", L"TEXTBLOCK文と対になっていない"));
    return;
  }
  // The lines are joined with CR LF between them and none after the last, so A and B become
  // "A\r\nB". The index test skips comment blocks and blocks whose declaration failed.
  if (!st.commentBlock && st.blockIndex >= 0 && size_t(st.blockIndex) < st.s.TextBlockTexts.size()) {
    std::wstring joined;
    for (size_t i = 0; i < st.blockLines.size(); ++i) joined += (i ? L"\r\n" : L"") + st.blockLines[i];
    st.s.TextBlockTexts[size_t(st.blockIndex)] = joined;
  }
  LastLine(st).clear();
  st.inTextBlock = false;
}

// Items are declared as the loop reaches them, so those before a faulty one stay declared. An item
// fails when text follows one of the listed delimiters: "H[3]" leaves "3]" and is refused.
void DeclareHashItems(PrepareState& st, const std::wstring& items, bool moduleLevel) {
  for (const std::wstring& raw : prep::SplitOutside(items, L',', false, false, true)) {
    std::wstring rest;
    if (CutOneToken(raw, L",+*/<>()![]?", false, rest) && !TrimText(rest).empty()) {
      MarkError(st, L"SyntaxError-37");
      return;
    }
    DeclareHashTables(st.s, st.Qualify(raw), st.s.GlobalScope, moduleLevel, true);
  }
}

// PUBLIC declarations, or DIM at module level, item by item.
void DeclareGlobals(PrepareState& st, const std::wstring& rest, bool isPublic) {
  const bool moduleLevel = st.AtModuleLevel();
  // The line is blanked first because the declaration is carried out now, at load time; a later
  // MarkError fills it again with the message.
  LastLine(st).clear();
  std::wstring text = rest;
  bool first = true;
  while (!text.empty()) {
    std::wstring item;
    const size_t eq = prep::FindOutsideQuotes(text, L"="), br = prep::FindOutsideQuotes(text, L"[");
    // With both "=" and "[" past the first character, all the remaining text is one item, so the
    // commas in "A[2]=1,2,3" do not split it. "A,B=2" has no bracket and yields A, then B=2.
    if (eq != std::wstring::npos && br != std::wstring::npos && eq > 0 && br > 0) {
      item = TrimText(text);
      text.clear();
    } else {
      const size_t comma = prep::FindOutsideQuotes(text, L",", true, true);
      item = TrimText(text.substr(0, comma));
      text = comma == std::wstring::npos ? std::wstring() : TrimText(text.substr(comma + 1));
    }
    if (first && isPublic) {
      if (item.starts_with(L"HASHTBL ")) {
        // The list is taken from rest, not from item, which was already cut at the first comma:
        // for "HASHTBL A,B" item holds only "HASHTBL A".
        DeclareHashItems(st, TrimText(rest.substr(8)), false);
        return;
      }
      // Only the first item can carry the DIM keyword; the items after it are bare names or
      // assignments.
      if (item.starts_with(L"DIM ")) item = TrimText(item.substr(4));
    }
    first = false;
    if (item.empty()) continue;
    std::wstring message;
    DeclarePublic(st.s, st.Qualify(item), moduleLevel, message, !isPublic);
    // The first failing item ends the line. Items before it remain declared, and the items after
    // it are not looked at.
    if (!message.empty()) {
      if (moduleLevel) AddModuleErrorEntry(st, LastIndex(st));
      MarkError(st, message);
      return;
    }
  }
}

void DeclareDll(PrepareState& st, const std::wstring& rest) {
  TUScript& s = st.s;
  const std::wstring qualified = st.Qualify(rest);
  // The name ends at the first parenthesis, blank, colon or semicolon, and the rest is kept as the
  // declaration with "[ ]" tightened to "[]". "F(LONG[ ],DOUBLE):BOOL" gives F and
  // "(LONG[],DOUBLE):BOOL".
  const size_t cut = qualified.find_first_of(L"( :;");
  const std::wstring name = TrimText(qualified.substr(0, cut));
  std::wstring decl = cut == std::wstring::npos ? std::wstring() : qualified.substr(cut);
  for (size_t p; (p = decl.find(L"[ ]")) != std::wstring::npos;) decl.replace(p, 3, L"[]");
  decl = TrimText(decl);
  // The first declaration of a name wins. A repeated one is not stored, yet its parameter types
  // are still checked below.
  if (s.DllFuncNames->IndexOf(name) < 0) {
    s.DllFuncNames->Add(name);
    s.DllFuncDecls.push_back(decl);
  }

  std::wstring params = decl;
  if (params.starts_with(L"(")) params.erase(0, 1);
  // Checks the parameter types piece by piece. A brace counts as a piece of its own: when it ends
  // a type it is put back for the next pass, so "LONG}" is read as LONG, then "}". Each pass
  // consumes at least one character, so the loop ends.
  while (!params.empty()) {
    const size_t d = params.find_first_of(L",){}");
    std::wstring piece = TrimText(params.substr(0, d));
    const wchar_t delim = d == std::wstring::npos ? L'\0' : params[d];
    std::wstring after = d == std::wstring::npos ? std::wstring() : params.substr(d + 1);
    if ((delim == L'{' || delim == L'}') && !piece.empty()) after = std::wstring(1, delim) + after;
    else if ((delim == L'{' || delim == L'}')) piece = std::wstring(1, delim);
    params = after;
    if (piece.empty() && delim == L',') continue;
    // An empty piece, as at the closing parenthesis, or one with a colon, semicolon or dot marks
    // the end of the parameters; what follows them is not checked.
    if (piece.empty() || piece.find_first_of(L":;.") != std::wstring::npos) break;
    const int32_t code = DllTypeCode(piece);
    if (code < 1) {
      MarkError(st, LoadText(L"DEF_DLL:SyntaxError:", L"DEF_DLLの定義に間違いがあります:") + piece);
      return;
    }
    // Codes from 256 up are reduced by 256 so that they meet the same array rule as their base
    // code; 260 is tested as 4.
    const int32_t base = code >= 256 ? code - 256 : code;
    if (piece.find(L"[]") != std::wstring::npos &&
        (base == 4 || base == 5 || base == 9 || base == 10 || base == 13 || base == 14 || base == 16 || base == 17 ||
         base == 18)) {
      MarkError(st, piece + LoadText(L" cannot specify the array", L" は配列指定できません"));
      return;
    }
  }
}

}  // namespace

// Compares whole tokens, in upper case only. "RESULT=A+1" matches, "MYRESULT=1" does not, and
// neither does "X[RESULT]", because bracketed text stays part of the token around it.
bool HasResultToken(const std::wstring& text) {
  static const std::wstring kDelims = L" ,+-*/=<>()!?";
  bool inQuote = false;
  int bracket = 0;
  std::wstring token;
  auto check = [&token]() {
    const bool hit = token == L"RESULT";
    token.clear();
    return hit;
  };
  for (wchar_t c : text) {
    if (c == L'"') inQuote = !inQuote;
    else if (!inQuote && c == L'[') ++bracket;
    else if (!inQuote && c == L']') --bracket;
    if (!inQuote && bracket <= 0 && kDelims.find(c) != std::wstring::npos) {
      if (check()) return true;
      continue;
    }
    token.push_back(c);
  }
  // The last token has no delimiter after it, so it is tested here.
  return check();
}

// Set B ignores quoting and also cuts at blanks, slashes and square brackets; set A skips over
// quoted and bracketed text. "A,B" leaves "B" and is true, while "A," leaves nothing and is false.
bool HasExtraToken(const std::wstring& name, bool setB) {
  std::wstring rest;
  if (setB) CutOneToken(name, L" ,+*/=<>()![]?", false, rest);
  else CutOneToken(name, L",+*=<>()!?", true, rest);
  return !rest.empty();
}

// Registers the faulty module as an entry of kind 2 under "CLASS " and its name, pointing one line
// before the given one: index 12 is stored as "2,11". Only the first error under a name adds an
// entry; later ones keep it.
void AddModuleErrorEntry(PrepareState& st, int32_t line) {
  const std::wstring name = L"CLASS " + st.moduleName;
  if (st.s.ProcNames->IndexOf(name) >= 0) return;
  st.s.ProcNames->Add(name);
  st.s.ProcEntries.push_back(L"2," + std::to_wstring(line - 1));
}

// Handles the line appended last, and the order of the tests matters. Text block content comes
// first, so a body line that reads like a FUNCTION header remains text. Lines that no branch
// claims stay in the prepared program unchanged.
void AnalyseDeclarationLine(PrepareState& st) {
  TUScript& s = st.s;
  const std::wstring line = LastLine(st);
  // Blank lines have nothing to declare, but inside a text block they are content and must be
  // collected.
  if (line.empty() && !st.inTextBlock) return;
  s.CurrentLoadLine = line;
  std::wstring rest = line;
  const std::wstring word = CutAtChar(rest, L' ', false);
  if (st.inTextBlock && word != L"ENDTEXTBLOCK") {
    if (!st.commentBlock) st.blockLines.push_back(line);
    LastLine(st).clear();
    return;
  }
  if (word == L"ENDTEXTBLOCK") return EndTextBlock(st, rest);
  if (word == L"TEXTBLOCK") return BeginTextBlock(st, rest);
  if (word == L"MODULE" || word == L"CLASS") return DeclareModule(st, rest);
  if (word == L"ENDMODULE" || word == L"ENDCLASS") {
    if (st.moduleName.empty()) return MarkError(st, L"SyntaxError-35");
    st.moduleName.clear();
    s.GlobalScope.ModuleName.clear();
    LastLine(st).clear();
    return;
  }
  if (word == L"FUNCTION" || word == L"PROCEDURE") return DeclareProcedure(st, word, rest);
  if (word == L"FEND") {
    st.inProcedure = false;
    // Checked only at FEND, when the whole body has been seen. The error goes on the FEND line.
    if (st.procKind == 1 && !st.resultSeen)
      MarkError(st, LoadMessagesJapanese() ? st.procName + L": Resultが無い" : L"It doesn't have RESULT: " + st.procName);
    return;
  }
  // Only the text before the first blank is tested, so "PRINT RESULT" does not count as a use.
  // Single-line IF statements make their own check in ExpandSingleLineIf.
  if (st.inProcedure && word.find(L"RESULT") != std::wstring::npos && HasResultToken(word)) {
    st.resultSeen = true;
    if (st.procKind == 2) {
      MarkError(st, LoadMessagesJapanese() ? L"PROCEDURE " + st.procName + L": Resultは無効です"
                                           : L"There is RESULT: " + st.procName);
      return;
    }
  }
  if (word == L"CONST") {
    LastLine(st).clear();
    std::wstring message;
    DeclareConst(s, st.Qualify(rest), message);
    if (!message.empty()) MarkError(st, message);
    return;
  }
  const bool moduleLevel = st.AtModuleLevel();
  // DIM declares a global only at module level; elsewhere the line falls through and is kept.
  if (word == L"PUBLIC" || (word == L"DIM" && moduleLevel)) return DeclareGlobals(st, rest, word == L"PUBLIC");
  if (word == L"HASHTBL" && moduleLevel) {
    LastLine(st).clear();
    return DeclareHashItems(st, rest, true);
  }
  // At module level only the declarations handled above and DEF_DLL are allowed. This test stands
  // before the OPTION branch, so an OPTION line inside a module is an error too.
  if (moduleLevel && word != L"DEF_DLL") {
    AddModuleErrorEntry(st, LastIndex(st));
    return MarkError(st, L"SyntaxError-40");
  }
  if (word == L"OPTION") {
    LastLine(st).clear();
    return ProcessOptionLine(st, rest);
  }
  if (word == L"DEF_DLL") return DeclareDll(st, rest);
}

}  // namespace trova

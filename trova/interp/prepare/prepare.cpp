/*
 * Turns the delivered script lines into the prepared program that a run works on. After the old
 * state is reset, LinePass splits the lines into single statements and handles declarations;
 * ClassificationPass then replaces each line's text by its fields and records its kind. Both
 * passes write into TUScript, where PreparedLines and SourceMap grow together, one entry each per
 * statement. The order is fixed: pairing needs the complete list of lines, and the procedure table
 * is built from the classified ones. Syntax errors of single lines stay in the text behind
 * kMarker, while errors of the whole script go through ScriptError.
 */
#include "trova/interp/prepare/prepare.h"

#include <windows.h>

#include <exception>

#include "trova/common/namemaps.h"
#include "trova/common/paths.h"
#include "trova/common/strconv.h"
#include "trova/common/tokens.h"
#include "trova/interp/base/prepare_messages.h"
#include "trova/interp/base/prepare_text_util.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/core/prepare_services.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/declarations.h"
#include "trova/interp/eval/evaluator.h"
#include "trova/interp/eval/global_lookup.h"
#include "trova/interp/host/error_report.h"
#include "trova/interp/prepare/pairing.h"
#include "trova/interp/prepare/prepare_state.h"

namespace trova {

namespace {

const std::wstring kMarker(ScriptErrorMarker);

// Every "<#cr>", "<#tab>" and "<#dbl>" in any letter case becomes its always-decoded form.
std::wstring NormaliseSpecialMarks(const std::wstring& line) {
  // Quick way out for the usual line without a mark.
  if (line.find(L"<#") == std::wstring::npos) return line;
  static const struct {
    const wchar_t* from;
    const wchar_t* to;
  } kMarks[] = {{L"<#CR>", L"<#_CR>"}, {L"<#TAB>", L"<#_TAB>"}, {L"<#DBL>", L"<#_DBL>"}};
  std::wstring out;
  out.reserve(line.size() + 8);
  for (size_t i = 0; i < line.size();) {
    bool replaced = false;
    if (line[i] == L'<') {
      for (const auto& m : kMarks) {
        const size_t n = wcslen(m.from);
        // Compares an upper-case copy, so the rest of the line keeps its case: "<#Cr>" becomes
        // "<#_CR>". The new form matches no entry, so a second pass would change nothing.
        if (i + n <= line.size() && AsciiUpperCase(line.substr(i, n)) == m.from) {
          out += m.to;
          i += n;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out.push_back(line[i++]);
  }
  return out;
}

// deliveredLines just sets the starting capacity; splitting at semicolons can yield more lines
// than were delivered.
void ResetRunState(TUScript& s, size_t deliveredLines) {
  TPrepareServices& svc = PrepareServices();
  // The service hooks may be unset, hence the tests before the calls.
  if (svc.ResetPrintWindow) svc.ResetPrintWindow(s);
  s.WinIdTable.clear();
  s.LogDirty = 0;
  s.OptionFlags = TOptionFlags{};
  s.LogFileMode = 0;
  s.OptionLogPath.clear();
  s.DialogTitle.clear();
  s.SavedLogLinesText.clear();
  s.SavedDefaultFont.clear();
  s.MainInComCall = 0;
  s.MainInIeCall = 0;
  s.ExitExitFlag = 0;
  s.StopCount = 0;
  s.AbortFlag = 0;
  s.CheckMode = 0;
  ClearPreparedProgram(s);
  s.HeldButtons.clear();
  s.ModulePrivateVars.clear();
  s.ModulePrivateHashes.clear();
  s.ScriptThreads.fill(nullptr);
  for (auto& rec : s.ThreadRecords) {
    rec.LineKinds.clear();
    // Per header line of the program before.
    rec.LeanGaveUp.clear();
    rec.LeanLocalsFree.clear();
  }
  THensuFmt& g = s.GlobalScope;
  g.VarCount = 0;
  if (g.VarNames) g.VarNames->Clear();
  if (g.HashNames) g.HashNames->Clear();
  g.HashTables.clear();
  g.VarValues.clear();
  g.VarBounds.clear();
  g.Lines = nullptr;
  g.LineCount = 0;
  g.ModuleName.clear();
  // Start the pressed-since-last-query bits of every key clean.
  for (int vk = 0; vk < 256; ++vk) GetAsyncKeyState(vk);
  s.StartCurrentDir = GetCurrentDirStr();
  // Records the calling thread as the GUI thread, so preparation must run on that thread.
  s.GuiThreadId = GetCurrentThreadId();
  s.PreparedLines.reserve(deliveredLines);
  s.SourceMap.reserve(deliveredLines);
  if (svc.ResetSubsystemState) svc.ResetSubsystemState(s);
}

// Each delivered line becomes one or more prepared lines with the same number. That number is
// counter - shift: a ".TQV()" header sets both to 1 and gets 0, and the next two lines get 1 and
// 2. The first FEND sets shift to 2, so with counter 4 it gets 2 again, and the line after it gets
// 3. Neither header nor FEND uses up a number.
void LinePass(PrepareState& st, const std::vector<std::wstring>& lines) {
  TUScript& s = st.s;
  for (const std::wstring& delivered : lines) {
    std::wstring line = delivered;
    // Lines inside a text block are content, not code, so their marks and member calls stay as
    // written.
    if (!st.inTextBlock) {
      line = NormaliseSpecialMarks(line);
      if (!RewriteCallMembers(line)) line = kMarker;
    }
    // Counted before any continue, so that a line in error uses up its number as well.
    ++st.counter;
    if (line == kMarker) {
      AppendPrepared(st, kMarker + L"SyntaxError-45", st.counter - st.shift, delivered);
      continue;
    }
    bool whole;
    if (st.inTextBlock) {
      // In a text block a semicolon is content, unless it follows ENDTEXTBLOCK, where further
      // statements begin.
      whole = !(line.starts_with(L"ENDTEXTBLOCK;") ||
                (line.starts_with(L"ENDTEXTBLOCK ") && line.find(L';') != std::wstring::npos));
    } else {
      // DEF_DLL lines keep their semicolons. An IF line is not kept whole even without one,
      // because ExpandSingleLineIf has to take it apart.
      whole = line.starts_with(L"DEF_DLL ") ||
              (!line.starts_with(L"IF ") && prep::FindOutsideQuotes(line, L";") == std::wstring::npos);
    }
    if (whole) {
      if (line.starts_with(L"PROCEDURE ") && line.ends_with(L".TQV()")) {
        st.counter = 1;
        st.shift = 1;
        st.firstFendPending = true;
      } else if (st.firstFendPending && line == L"FEND") {
        st.shift = 2;
        st.firstFendPending = false;
      }
      // Appended before the analysis, which gets no line of its own but just the state.
      AppendPrepared(st, line, st.counter - st.shift, line);
      AnalyseDeclarationLine(st);
      continue;
    }
    const int32_t number = st.counter - st.shift;
    if (line.starts_with(L"IF ")) {
      ExpandSingleLineIf(st, line, number);
      continue;
    }
    for (const std::wstring& piece : prep::SplitOutside(line, L';', true, true, true)) {
      if (piece.starts_with(L"IF ")) {
        ExpandSingleLineIf(st, piece, number);
        continue;
      }
      AppendPrepared(st, piece, number, piece);
      AnalyseDeclarationLine(st);
      // A text block opened by one statement among several on a line is refused, and the statement
      // just appended becomes the error line.
      if (st.inTextBlock) s.PreparedLines.back() = kMarker + L"SyntaxError-46";
    }
  }
}

// Kind of a closing or middle line, and the opener it needs a partner of.
struct PartnerWord {
  const wchar_t* word;
  int32_t kind;
  const wchar_t* opener;
};
const PartnerWord kPartnerWords[] = {
    {L"FINALLY", kKindFinally, L"TRY"}, {L"EXCEPT", kKindExcept, L"TRY"},   {L"ENDTRY", kKindEndTry, L"TRY"},
    {L"ELSE", kKindElse, L"IFB"},       {L"ENDIF", kKindEndIf, L"IFB"},     {L"NEXT", kKindNext, L"FOR"},
    {L"WEND", kKindWend, L"WHILE"},     {L"UNTIL", kKindUntil, L"REPEAT"},  {L"SELEND", kKindSelEnd, L"SELECT"},
    {L"CASE", kKindCase, L"SELECT"},    {L"DEFAULT", kKindDefault, L"SELECT"},
};
const struct {
  const wchar_t* word;
  int32_t kind;
  // True for words that stand alone; text after them gives SyntaxError-49.
  bool mustBeEmpty;
} kRestWords[] = {
    {L"PRINT", kKindPrint, false},        {L"THREAD", kKindThread, false},     {L"DEF_DLL", kKindDefDll, false},
    {L"DIM", kKindDim, false},            {L"HASHTBL", kKindHashTbl, false},   {L"BREAK", kKindBreak, false},
    {L"CONTINUE", kKindContinue, false},  {L"EXIT", kKindExit, false},         {L"CALL", kKindCallFile, false},
    {L"EXITEXIT", kKindExitExit, false},  {L"WITH", kKindWith, false},         {L"ENDWITH", kKindEndWith, true},
    {L"COM_ERR_IGN", kKindComErrIgn, true}, {L"COM_ERR_RET", kKindComErrRet, true}, {L"FEND", kKindFend, true},
};

// An opener nested too deeply keeps its kind but becomes a load error, unpaired.
int32_t RefuseOpener(std::wstring& text, const std::wstring& word, const std::wstring& rest) {
  // Same test as in ClassifyLine, so a refused FOR gets the kind it would have had.
  const bool forTo = prep::FindOutsideQuotes(rest, L"=") != std::wstring::npos;
  text = NestedTooDeeplyLine();
  if (word == L"IFB") return kKindIfb;
  if (word == L"FOR") return forTo ? kKindForTo : kKindForIn;
  if (word == L"WHILE") return kKindWhile;
  if (word == L"REPEAT") return kKindRepeat;
  if (word == L"SELECT") return kKindSelect;
  return kKindTry;
}

// Rewrites line q in place: the keyword moves into the returned kind and the text keeps just the
// fields. Lines must be handled from top to bottom, since the Pair routines search below q for
// keywords and closers depend on flags set by openers above them.
int32_t ClassifyLine(TUScript& s, int32_t q, bool nestedTooDeeply) {
  std::wstring& text = s.PreparedLines[size_t(q)];
  std::wstring rest = text;
  const std::wstring word = CutAtChar(rest, L' ', false);
  if (nestedTooDeeply) return RefuseOpener(text, word, rest);
  PairingLines p{s.PreparedLines, s.PairedLines};
  if (word == L"IFB" || word == L"ELSEIF") {
    // p.Lines is the list that holds text, but the result is a new string assigned after the scan,
    // so the scan sees unchanged lines. An ELSEIF becomes an IFB with offsets counted from itself.
    text = PairIfb(p, q);
    return kKindIfb;
  }
  if (word == L"FOR") {
    const bool to = prep::FindOutsideQuotes(rest, L"=") != std::wstring::npos;
    text = to ? PairForTo(p, q) : PairForIn(p, q);
    return to ? kKindForTo : kKindForIn;
  }
  if (word == L"WHILE") return text = PairWhile(p, q), kKindWhile;
  if (word == L"REPEAT") return text = PairRepeat(p, q), kKindRepeat;
  if (word == L"SELECT") return text = PairSelect(p, q), kKindSelect;
  if (word == L"TRY") return text = PairTry(p, q), kKindTry;
  for (const auto& w : kPartnerWords) {
    if (word != w.word) continue;
    // Throws std::out_of_range if no ENDTRY follows, which ends the whole preparation in FReLoad's
    // handler.
    const bool jump = w.kind == kKindFinally && FinallyHasJump(s.PreparedLines, q);
    text = rest;
    if (jump)
      text = kMarker + LoadText(L"\"Break\", \"Continue\", and \"Exit\" cannot be used in the part FINALLY",
                                L"FINALLY部では Break, Continue, Exit は使えません");
    // The flag was set by an opener further up. This test comes last, so a missing partner
    // outranks the FINALLY message.
    if (!s.PairedLines[size_t(q)]) text = NoPartnerMessage(w.opener);
    return w.kind;
  }
  for (const auto& w : kRestWords) {
    if (word != w.word) continue;
    text = w.mustBeEmpty && !rest.empty() ? kMarker + L"SyntaxError-49" : rest;
    return w.kind;
  }
  if (text == SyntaxNopMarker) return kKindNop;
  return kKindPlain;
}

void ClassificationPass(TUScript& s) {
  const size_t n = s.PreparedLines.size();
  // One flag per line, needed before the first pairing; Claim ignores indexes outside this size.
  s.PairedLines.assign(n, 0);
  std::vector<int32_t>& kinds = s.ThreadRecords[0].LineKinds;
  kinds.assign(n, kKindPlain);
  // Must be worked out before the loop below, which takes the keywords out of the lines.
  const std::vector<uint8_t> tooDeep = OpenersNestedTooDeeply(s.PreparedLines);
  for (size_t q = 0; q < n; ++q) kinds[q] = ClassifyLine(s, int32_t(q), tooDeep[q] != 0);
  s.PairedLines.clear();
  s.PreparedInfo.resize(n);
  for (size_t q = 0; q < n; ++q) s.PreparedInfo[q] = ParsePreparedLine(s.PreparedLines[q], kinds[q]);
  BuildRunForms(s.PreparedInfo, s.PreparedLines);
  BuildProcedureTable(s);
}

// A MODULE's constructor (the procedure named like the module) takes no arguments.
bool ConstructorsTakeNoArguments(TUScript& s) {
  // With a load error in the program this check is skipped and counts as passed.
  for (const auto& line : s.PreparedLines)
    if (line.find(kMarker) != std::wstring::npos) return true;
  for (int32_t m = 0; m < s.ModuleNames->Count(); ++m) {
    const std::wstring& module = s.ModuleNames->Names(m);
    // For a module A this looks up "A.A"; a module without a constructor gives -1 and is passed
    // over.
    const int32_t proc = s.ProcNames->IndexOf(module + L"." + module);
    if (proc < 0) continue;
    const std::wstring& entry = s.ProcEntries[size_t(proc)];
    // The number after the entry's first comma is the index of the header line. If it is not a
    // number, std::stoi throws into FReLoad's handler.
    const int32_t header = std::stoi(entry.substr(entry.find(L',') + 1));
    const std::wstring& h = s.PreparedLines[size_t(header)];
    const size_t open = h.find(L'('), close = h.rfind(L')');
    // Blanks between the parentheses count as no argument.
    if (open != std::wstring::npos && close != std::wstring::npos && close > open &&
        !TrimText(h.substr(open + 1, close - open - 1)).empty()) {
      s.CurrentLoadLine = h;
      ScriptError(s, LoadText(L"Argument is not put on the constructor function", L"コンストラクタ関数に引数は付けられません"),
                  s.GlobalScope, false, false);
      return false;
    }
  }
  return true;
}

// Widens char by char, which fits ASCII texts such as the one FinallyHasJump throws.
std::wstring MessageOf(const std::exception& e) {
  const std::string m = e.what();
  return std::wstring(m.begin(), m.end());
}

}  // namespace

// Names and their values sit in parallel containers, such as ConstNames and ConstValues, so both
// of a pair must be emptied together.
void ClearPreparedProgram(TUScript& s) {
  s.PreparedLines.clear();
  s.SourceMap.clear();
  s.IncludedFileHeaders.clear();
  s.IncludedFilesIndexed = false;
  s.PreparedInfo.clear();
  s.ModuleNames->Clear();
  s.ProcNames->Clear();
  s.ProcEntries.clear();
  s.ProcTable.clear();
  s.DllFuncNames->Clear();
  s.DllFuncDecls.clear();
  s.TextBlockNames->Clear();
  s.TextBlockTexts.clear();
  s.ConstNames->Clear();
  s.ConstValues.clear();
}

// The one place in this file that adds lines: PreparedLines and SourceMap must stay equally long,
// with the same index for a statement and its "number,source" entry.
void AppendPrepared(PrepareState& st, const std::wstring& text, int32_t number, const std::wstring& source) {
  st.s.PreparedLines.push_back(text);
  st.s.SourceMap.push_back(MaskSourceLine(std::to_wstring(number) + L"," + source));
}

void ReportPrepareError(PrepareState& st, const std::wstring& message) {
  ScriptError(st.s, message, st.s.GlobalScope, false, false);
}

// Runs reset, line pass, checks for unclosed blocks, classification and the constructor check in
// this order, and stops at the first script-wide error. Exceptions derived from std::exception are
// reported here and do not reach the caller.
void FReLoad(TUScript& s, const std::vector<std::wstring>& lines) {
  ResetRunState(s, lines.size());
  PrepareState st(s);
  try {
    LinePass(st, lines);
    st.blockLines.clear();
    // The reports below concern the whole script, so the last line handled must not remain the
    // current one.
    s.CurrentLoadLine.clear();
    if (!st.moduleName.empty()) {
      ReportPrepareError(st, LoadMessagesJapanese()
                                 ? L"MODULE(CLASS) " + st.moduleName + L" に対しENDMODULE(ENDCLASS)の定義が無い"
                                 : L"ENDMODULE(ENDCLASS) is not defined: MODULE(CLASS)" + st.moduleName);
      return;
    }
    // Checked before classification, because an unclosed text block has taken in the rest of the
    // script as content.
    if (st.inTextBlock) {
      ReportPrepareError(st, LoadText(L"ENDTEXTBLOCK is not defined", L"ENDTEXTBLOCKの定義が無い"));
      return;
    }
    ClassificationPass(s);
    IndexIncludedFiles(s);
    if (!ConstructorsTakeNoArguments(s)) return;
    ResetEvalCache(s);
  } catch (const std::exception& e) {
    // An exception can leave ClassificationPass before it clears these working flags.
    s.PairedLines.clear();
    ReportPrepareError(st, L"SyntaxError(FReLoad):" + MessageOf(e));
    s.CurrentLoadLine.clear();
  }
}

}  // namespace trova

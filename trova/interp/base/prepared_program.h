// Shared vocabulary of the prepared program: markers, statement kinds, the source-map
// mask and the per-line parsed form that preparation leaves for the executor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "trova/interp/base/expr_parse.h"
#include "trova/interp/base/lean_plan.h"

namespace trova {

// A load-time error stays in its prepared line after this marker until the checker reports it.
inline constexpr std::wstring_view ScriptErrorMarker = L"__TROVA_ERROR_ARI__";
// Written where a single-line IF has an empty THEN or ELSE part.
inline constexpr std::wstring_view SyntaxNopMarker = L"__DF_TROVA_SYNTAX_NOP__";
// Header of the main body's wrapper procedure.
inline constexpr std::wstring_view MainProcName = L"__MAIN__";

// Statement kind of a prepared line (the per-thread LineKinds hold these numbers).
enum StatementKind : int32_t {
  kKindPlain = 0,
  kKindAssign = 1,
  kKindComPut = 2,
  kKindComCall = 3,
  kKindCall = 4,
  kKindIfb = 11,
  kKindEndIf = 12,
  kKindElse = 13,
  kKindForTo = 14,
  kKindForIn = 15,
  kKindNext = 16,
  kKindWhile = 17,
  kKindWend = 18,
  kKindRepeat = 19,
  kKindUntil = 21,
  kKindSelect = 22,
  kKindSelEnd = 23,
  kKindCase = 24,
  kKindDefault = 25,
  kKindTry = 26,
  kKindFinally = 27,
  kKindExcept = 28,
  kKindEndTry = 29,
  kKindPrint = 31,
  kKindThread = 32,
  kKindDefDll = 33,
  kKindDim = 34,
  kKindHashTbl = 35,
  kKindBreak = 36,
  kKindContinue = 37,
  kKindExit = 38,
  kKindCallFile = 39,
  kKindExitExit = 41,
  kKindWith = 42,
  kKindEndWith = 43,
  kKindComErrIgn = 44,
  kKindComErrRet = 45,
  kKindFend = 49,
  kKindNop = 51,
  kKindHeaderCached = 999,
};

// Masks and unmasks a SourceMap entry (the same call does both).
std::wstring MaskSourceLine(std::wstring_view text);

inline bool IsLoadErrorLine(std::wstring_view line) {
  return line.substr(0, ScriptErrorMarker.size()) == ScriptErrorMarker;
}

// One branch of a SELECT block, in line order.
enum class SelectBranchKind : uint8_t { Case, Default, SelEnd };
struct SelectBranch {
  SelectBranchKind Kind = SelectBranchKind::Case;
  int32_t Offset = 0;               // partner line minus the SELECT line
  std::wstring Text;                // CASE: its value list as written
  std::vector<std::wstring> Items;  // CASE: the list split at top-level commas, trimmed
  std::vector<std::unique_ptr<TParsedExpr>> ParsedItems;  // Items parsed, same order
};

// A kind-0 statement cut once: an assignment (a "=" outside quotes and parentheses) or
// a call. Also the call of a CALL line.
struct TStatementForm {
  bool IsAssign = false;
  // Assignment: the trimmed target and expression texts.
  std::wstring Left, Right;
  bool LeftDotted = false;   // "." outside quotes, parentheses and brackets
  bool RightThread = false;  // the expression begins with "THREAD "
  std::unique_ptr<TParsedExpr> RightExpr;
  // The target as one name token with its indexes; nullptr when it is no single name.
  std::unique_ptr<TParsedExpr> Target;
  // The assignment is NAME = NAME + rest for one plain name (a text may grow in place).
  bool AppendsToTarget = false;
  // Call: "." outside quotes, parentheses and brackets in the whole text, and the text
  // cut as KansuCall cuts it (name before the first "(", arguments up to the last char).
  bool TextDotted = false;
  std::wstring CallName, CallArgs, CallWhole;
  // The same call as a call token (base CallName, args CallArgs, text CallWhole), its
  // arguments cut and parsed once.
  TExprToken CallToken;
};

// One declarator of a DIM without values: a plain name (no Indexes), or an array's name
// and its index expressions, cut as the statement's text would be cut when it runs.
struct TDimDeclarator {
  std::wstring Name;
  std::vector<std::unique_ptr<TParsedExpr>> Indexes;
};

// One parameter of a FUNCTION or PROCEDURE header as the call machinery binds it.
struct TProcParam {
  std::wstring Text;   // as cached per thread: trimmed, without "VAR " (99 characters at most)
  bool IsVar = false;
  std::wstring Name;   // Text before its "=" (trimmed), or Text when it has no default
  std::unique_ptr<TParsedExpr> Default;  // the default value; nullptr when none
  bool IsArray = false;                  // Name holds "[": array or hash table parameter
  std::wstring ArrayBase;                // Name before its "["
  std::wstring PlainName;                // Name without "[" and "]", trimmed
  int32_t Slot = -1;                      // Name's slot in the procedure (not for arrays)
};

// Parameters a call binding values only may pass on the stack.
constexpr size_t kMaxStackArguments = 6;

struct TProcHeader {
  int32_t BodyLength = 0;  // lines from the header up to (not including) its FEND
  int32_t SlotCount = 0;   // names numbered in the procedure's lines (TExprToken::slot)
  int32_t ResultSlot = -1; // the slot of RESULT
  bool HasArrayParams = false;  // a parameter written with "[" (array or hash table)
  bool HasVarParams = false;    // a VAR parameter: its argument's text is written back
  // Every parameter takes its argument's value and nothing is written back (no VAR, no
  // array, no argument passed by name), and there are few enough of them for a call to
  // evaluate its arguments into a list of its own on the stack.
  bool ValuesOnly = false;
  std::vector<TProcParam> Params;
  // Per argument position: the header's piece there holds "[" outside quotes, so the
  // argument travels as its text (an array passed by name).
  std::vector<bool> ArgumentByName;
  // A FUNCTION that only computes numbers: its quick plan; nullptr for any other.
  std::unique_ptr<TLeanPlan> Lean;
};

// Parsed form of one prepared line, built once by preparation and read-only during a
// run (shared by every thread). It holds exactly what the executor would otherwise cut
// out of the BlockLine text each time it runs the line; the text stays authoritative
// for everything scripts and error reports can see.
struct PreparedLineInfo {
  int32_t Kind = kKindPlain;
  bool HasBlock = false;             // the line is a well-formed BlockLine
  std::vector<std::wstring> Fields;  // the BlockLine split at backquotes outside quotes
  // IFB/ELSEIF, WHILE, REPEAT: the condition. SELECT: the expression. FOR: the variable.
  std::wstring Expr;
  // FOR-TO: start, end and step texts exactly as cut. FOR-IN: Start holds the collection.
  std::wstring Start, End, Step;
  // Partner offsets from this line; 0 or a computed position <= 0 means none.
  // IFB: ELSEIF, ELSE, ENDIF. FOR, WHILE, REPEAT: the closing line in [0].
  // TRY: [0] type (0 FINALLY, 1 EXCEPT), [1] FINALLY/EXCEPT from TRY, [2] ENDTRY from it.
  int32_t Partner[3] = {0, 0, 0};
  // FOR-TO in a procedure: the loop variable's slot (TExprToken::slot) when it is a plain
  // name; -1 otherwise.
  int32_t VarSlot = -1;
  std::vector<SelectBranch> Branches;  // SELECT only

  // Expressions parsed once. IFB/ELSEIF, WHILE, REPEAT: the condition; SELECT: the
  // expression; PRINT, EXITEXIT, WITH: the rest; FOR-TO: the start; FOR-IN: the collection.
  std::unique_ptr<TParsedExpr> ExprParsed;
  std::unique_ptr<TParsedExpr> EndParsed, StepParsed;  // FOR-TO
  std::unique_ptr<TStatementForm> Statement;  // kind 0 with text, CALL, DIM of one plain name with a value
  // DIM of names and arrays without values; empty for any other DIM (cut when it runs).
  std::vector<TDimDeclarator> Declarators;
  std::unique_ptr<TProcHeader> Header;        // FUNCTION and PROCEDURE header lines
  // FOR-TO, WHILE, REPEAT whose body only computes numbers: the plan of a quick run.
  std::unique_ptr<TLeanPlan> Quick;
};

// Builds the parsed form of one prepared line from its final text and kind.
PreparedLineInfo ParsePreparedLine(const std::wstring& text, int32_t kind);

// After classification: the parsed expressions, statement forms and procedure headers
// of every line (kinds from the GUI thread's record).
void BuildRunForms(std::vector<PreparedLineInfo>& info, const std::vector<std::wstring>& lines);

// Numbers the names of each procedure's lines (their slots, counted in the header's
// SlotCount) and cuts the arguments of their calls once (TExprToken::callArgs).
void NumberNameSlots(std::vector<PreparedLineInfo>& info);

// Plans each FUNCTION that only computes numbers (TProcHeader::Lean), once its names
// are numbered.
void PlanLeanFunctions(std::vector<PreparedLineInfo>& info, const std::vector<std::wstring>& lines);

// Plans each loop whose body only computes numbers (PreparedLineInfo::Quick).
void PlanQuickLoops(std::vector<PreparedLineInfo>& info, const std::vector<std::wstring>& lines);

}  // namespace trova

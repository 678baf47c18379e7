// The expression evaluator: one expression text, evaluated in a scope.
#pragma once

#include <string>
#include <string_view>

#include "trova/common/value.h"

namespace trova {

class TUScript;
struct THensuFmt;
struct TParsedExpr;
struct TStatementForm;

// Evaluates the expression. shortCircuit: the caller allows short-circuit AND/OR (IFB,
// ELSEIF, WHILE and UNTIL conditions); effective only under OPTION SHORTCIRCUIT.
// failed: the evaluation failed; it was reported through ScriptError (catchable)
// unless a TRY of the scope took an error meanwhile. The result is then the integer 0.
void EvalExpr(TUScript& s, std::wstring_view text, THensuFmt& scope, Value& result,
              bool shortCircuit, bool& failed);

// The same without the short-circuit wish; returns false when the evaluation failed.
bool EvalExpr(TUScript& s, std::wstring_view text, THensuFmt& scope, Value& result);

// Evaluates an expression parsed beforehand (the prepared forms of a line): the same as
// EvalExpr of its text, without looking the text up.
void EvalParsedExpr(TUScript& s, const TParsedExpr& parsed, THensuFmt& scope, Value& result,
                    bool shortCircuit, bool& failed);

// An expression of one number or one local scalar, evaluated as EvalParsedExpr would, when
// that needs neither the walk nor the finish (a Double with a fraction, a text); false,
// with nothing done, otherwise.
bool EvalPlainOperand(TUScript& s, const TParsedExpr& parsed, THensuFmt& scope, Value& result);

// The same for a whole number held as a Double, given as a number.
bool EvalPlainWholeNumber(TUScript& s, const TParsedExpr& parsed, THensuFmt& scope, double& number);

// The same as EvalParsedExpr, walking the expression's tokens even where an operator tree
// was built: the form kept for expressions the tree does not take, compared with the tree
// in tests.
void EvalParsedTokens(TUScript& s, const TParsedExpr& parsed, THensuFmt& scope, Value& result,
                      bool shortCircuit, bool& failed);

// Whole-number results of prepared expressions whose operator tree computes in doubles
// (Double literals and slot-bound locals holding Doubles), as EvalParsedExpr gives them
// but without building a value. False, with nothing changed, when the expression must
// be evaluated the usual way (any other operand, a failure, a fraction to round).
bool EvalWholeNumber(TUScript& s, const TParsedExpr& parsed, THensuFmt& scope, double& result);
// Likewise a comparison: whether it holds.
bool EvalComparison(TUScript& s, const TParsedExpr& parsed, THensuFmt& scope, bool& holds);

// Runs the assignment NAME = NAME + rest (TStatementForm::AppendsToTarget) of a local
// text NAME by appending to NAME's text in place when NAME alone holds it; the result
// is that of evaluating the expression and assigning it, which is what happens
// otherwise. False (nothing done) when NAME holds no local text: the caller runs the
// statement as usual.
bool AssignByAppending(TUScript& s, THensuFmt& scope, const TStatementForm& form);

// False when the text surely holds no "<#" mark to decode; a long text keeps that fact with
// its storage, so that reading it again does not scan it again.
bool MayHoldSpecialMark(const Value& text);

// "<#_DBL>", "<#_CR>", "<#_TAB>" always, and "<#DBL>", "<#CR>", "<#TAB>" unless
// OPTION SPECIALCHAR, become a double quote, CR LF and TAB.
std::wstring DecodeSpecialChars(const TUScript& s, std::wstring_view text);

// The text PRINT shows for a value and list arguments take; raises ScriptRaise for a
// value without a text form (an array).
std::wstring VariantToDisplayText(const Value& value);

// The text with its UTF-16 code units in reverse order.
std::wstring ReverseString(std::wstring_view text);

// Drops the parsed expressions of the previous script and sizes the per-line slots to
// the prepared program. Call on the GUI thread while no script runs (preparation).
void ResetEvalCache(TUScript& s);

}  // namespace trova

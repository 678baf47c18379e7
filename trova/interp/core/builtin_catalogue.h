// The builtin catalogue: one row per builtin id (0..133) with everything the interpreter
// knows of that builtin: its name, the subsystem that owns it, the fewest arguments a
// call must write, the positions whose text the builtin reads itself, where it runs when
// a script thread calls it, and its handler. The description columns are fixed at build
// time (builtin_table.cpp); the handlers are filled when the interpreter is put together,
// each subsystem filling its own rows in its register function. The builtin names
// (TUScript::BuiltinNames), the checker's argument counts, the thread routes and the
// call dispatch all read these rows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "trova/common/value.h"
#include "trova/interp/core/thread_route.h"

namespace trova {

class TUScript;
struct THensuFmt;
struct TBuiltinArgs;

constexpr int32_t kBuiltinCount = 134;

// The subsystem that fills a builtin's handler.
enum class TBuiltinOwner : uint8_t {
  Interp,      // the interpreter itself (the math builtins): run by the call dispatch,
               // never through the builtin dispatcher
  Library,     // trova/builtins
  WinAuto,     // trova/winauto
  Automation,  // trova/automation
};
constexpr int32_t kBuiltinOwnerCount = 4;

// A set of argument positions, 0 for the first: single positions below 32, and every
// position from `from` on.
struct TArgPositions {
  uint32_t bits = 0;
  int8_t from = -1;  // -1: no open end

  constexpr bool Has(int32_t position) const {
    if (position < 0) return false;
    if (position < 32 && (bits >> position & 1u)) return true;
    return from >= 0 && position >= from;
  }
  constexpr bool Empty() const { return bits == 0 && from < 0; }
};

constexpr TArgPositions operator|(TArgPositions a, TArgPositions b) {
  return {a.bits | b.bits, a.from < 0 ? b.from : (b.from < 0 || a.from < b.from ? a.from : b.from)};
}

// The single positions given.
template <class... P>
constexpr TArgPositions ArgsAt(P... positions) {
  return {((1u << positions) | ... | 0u), -1};
}

// The position given and every later one.
constexpr TArgPositions ArgsFrom(int8_t position) { return {0, position}; }

// A builtin's code, run by the builtin dispatcher (eval/builtin_args.h) with the argument
// record of the call. It writes its value into result (preset to the empty text) and
// reports its own errors through ScriptError; a ScriptRaise it throws (CheckedInt32's
// range error, for one) KansuCall reports as "KansuCall:" + message, catchable.
using TBuiltinHandler = void (*)(TUScript& s, const TBuiltinArgs& args, Value& result,
                                 THensuFmt& scope);

// The interpreter's own builtins (the math group) read their raw argument text (what
// stands between the parentheses) themselves; the call dispatch runs them directly.
using TTextBuiltinHandler = void (*)(TUScript& s, int32_t id, const std::wstring& args,
                                     Value& result, THensuFmt& scope);

// One row. New columns get a default here and a builder below, so that only the rows
// that need them change. Positions count from 0 (the first argument).
struct TBuiltinRow {
  const wchar_t* Name = L"";
  TBuiltinOwner Owner = TBuiltinOwner::Library;
  int8_t FewestArgs = 0;    // a call that writes fewer is a checker error
  // Read as text by the builtin itself: the checker tests such an argument as an
  // expression only when it holds no double quote.
  TArgPositions TextArgs;
  // Left unevaluated by the dispatcher: the argument's source text is its text.
  TArgPositions Unevaluated;
  // Where a text that is no number is accepted; elsewhere it is "Definition is wrong".
  TArgPositions TextAccepted;
  // Where only the empty text is accepted besides numbers.
  TArgPositions EmptyTextAccepted;
  TThreadRoute Route;       // where it runs when a script thread calls it
  // Filled at registration; empty: the call gives the catchable "Not available in this
  // build: NAME". Interpreter rows fill TextHandler, every other row Handler.
  TBuiltinHandler Handler = nullptr;
  TTextBuiltinHandler TextHandler = nullptr;

  bool Filled() const { return Handler != nullptr || TextHandler != nullptr; }

  // Builders of the description table: the row with one more column set.
  // The builtin reads these arguments' source text itself: the dispatcher leaves them
  // unevaluated and the checker tests them only when they hold no double quote.
  constexpr TBuiltinRow ReadsText(TArgPositions positions) const {
    TBuiltinRow row = *this;
    row.TextArgs = positions;
    row.Unevaluated = positions;
    return row;
  }
  // Left unevaluated, yet checked as expressions.
  constexpr TBuiltinRow LeavesUnevaluated(TArgPositions positions) const {
    TBuiltinRow row = *this;
    row.Unevaluated = positions;
    return row;
  }
  constexpr TBuiltinRow AcceptsText(TArgPositions positions) const {
    TBuiltinRow row = *this;
    row.TextAccepted = positions;
    return row;
  }
  constexpr TBuiltinRow AcceptsEmptyText(TArgPositions positions) const {
    TBuiltinRow row = *this;
    row.EmptyTextAccepted = positions;
    return row;
  }
  constexpr TBuiltinRow RunsOn(TThreadRoute route) const {
    TBuiltinRow row = *this;
    row.Route = route;
    return row;
  }
};

// The description of a builtin (its row without a handler); id in 0..kBuiltinCount-1.
const TBuiltinRow& BuiltinDescription(int32_t id);

// The name of a builtin id; "" outside 0..kBuiltinCount-1.
const wchar_t* BuiltinName(int32_t id);

// The id of an upper-case builtin name, -1 for none. A linear search, for set-up and
// tests: calls look names up in TUScript::BuiltinNames.
int32_t BuiltinIdOf(std::wstring_view name);

// The ids the interpreter computes itself (owner Interp): 0..11 and 88..91.
bool IsMathBuiltinId(int32_t id);

class TBuiltinCatalogue {
 public:
  TBuiltinCatalogue();  // every row described, no handler filled
  TBuiltinCatalogue(const TBuiltinCatalogue&) = delete;
  TBuiltinCatalogue& operator=(const TBuiltinCatalogue&) = delete;

  // id in 0..kBuiltinCount-1 (the ids of BuiltinNames are).
  const TBuiltinRow& Row(int32_t id) const { return rows_[size_t(id)]; }

  // Fills the handler of a row the owner owns. Refused, and kept in Refusals, for an
  // unknown name, another owner's row, a row filled already, or the wrong kind of
  // handler (the interpreter's rows take a text handler, all others a record handler).
  bool Fill(TBuiltinOwner owner, std::wstring_view name, TBuiltinHandler handler);
  bool Fill(TBuiltinOwner owner, std::wstring_view name, TTextBuiltinHandler handler);

  // The owner's register function ran: its rows still empty are empty on purpose.
  void MarkRegistered(TBuiltinOwner owner) { registered_[size_t(owner)] = true; }
  bool Registered(TBuiltinOwner owner) const { return registered_[size_t(owner)]; }

  // The ids of the owner's rows that have a handler, ascending.
  std::vector<int32_t> FilledIds(TBuiltinOwner owner) const;

  // Every refused fill, as "NAME: reason".
  const std::vector<std::wstring>& Refusals() const { return refusals_; }

 private:
  // The row to fill, or nullptr after noting the refusal.
  TBuiltinRow* RowToFill(TBuiltinOwner owner, std::wstring_view name, bool textHandler,
                         bool handlerGiven);

  std::array<TBuiltinRow, kBuiltinCount> rows_;
  std::array<bool, kBuiltinOwnerCount> registered_{};
  std::vector<std::wstring> refusals_;
};

// What one subsystem's register function fills through: marks the subsystem registered,
// and every fill names it as the owner.
class TBuiltinFiller {
 public:
  TBuiltinFiller(TBuiltinCatalogue& catalogue, TBuiltinOwner owner)
      : catalogue_(catalogue), owner_(owner) {
    catalogue.MarkRegistered(owner);
  }
  void Fill(std::wstring_view name, TBuiltinHandler handler) {
    catalogue_.Fill(owner_, name, handler);
  }
  void Fill(std::wstring_view name, TTextBuiltinHandler handler) {
    catalogue_.Fill(owner_, name, handler);
  }

 private:
  TBuiltinCatalogue& catalogue_;
  TBuiltinOwner owner_;
};

}  // namespace trova

// The block statements: IFB/ELSEIF/ELSE/ENDIF, SELECT/CASE/DEFAULT/SELEND, FOR-TO,
// FOR-IN, WHILE and REPEAT. Each starts with ProgramCounter on its opening line, runs
// its body through ExecLine and ends with ProgramCounter on its block's last line, which
// ExecLine's increment then passes. A body line after which ProgramCounter lies beyond
// the block (an error caught by an EXCEPT outside it) ends the block where it stands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trova/common/value.h"

namespace trova {

class TUScript;
struct THensuFmt;

void ExecIfb(TUScript& s, THensuFmt& scope);
void ExecSelect(TUScript& s, THensuFmt& scope);
void ExecForTo(TUScript& s, THensuFmt& scope);
void ExecForIn(TUScript& s, THensuFmt& scope);
void ExecWhile(TUScript& s, THensuFmt& scope);
void ExecRepeat(TUScript& s, THensuFmt& scope);

// A BREAK or CONTINUE skips the rest of a block up to its line `end`: TRY entries and
// WITH targets of the skipped lines are kept right; ProgramCounter does not move.
void SkipToBlockEnd(TUScript& s, int32_t end, THensuFmt& scope);

// The items FOR-IN runs over: the elements of a script array or a slice of it, the keys
// of a hash table, the items of an array a builtin produced, of a COM collection, of a
// variant array, or the characters of a text (a surrogate pair is one character). A
// text is walked as the loop goes, without making all its one-character texts first.
class TForInItems {
 public:
  explicit TForInItems(std::vector<Value> items) : items_(std::move(items)) {}
  explicit TForInItems(Value text) : text_(std::move(text)), isText_(true) {}
  // The next item; false after the last.
  bool Next(Value& item);

 private:
  std::vector<Value> items_;
  Value text_;
  bool isText_ = false;
  size_t pos_ = 0;
};
TForInItems CollectForInItems(TUScript& s, const std::wstring& text, THensuFmt& scope);

}  // namespace trova

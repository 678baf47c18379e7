// How deep a script may recurse and nest. Each limit is checked where the nesting
// grows (call entry, the expression parser, block pairing) and gives a script error
// naming the line long before the native stack could run out (base/stack_room.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trova {

// Call levels in progress on one thread (the main script and a thread's own procedure
// count as one). A level costs a few KB of stack, so the limit uses a fraction of the
// reserve of a script thread.
constexpr int32_t kMaxCallDepth = 20000;

// "(" and "[" open at once in one expression (parentheses, calls and indexes together).
constexpr int32_t kMaxExprNesting = 3000;

// Blocks (IFB, FOR, WHILE, REPEAT, SELECT, TRY) open at once inside one procedure.
constexpr int32_t kMaxBlockNesting = 1000;

// "Too deep recursion (N levels): NAME", the error of a call refused at call entry.
std::wstring TooDeepRecursionText(int32_t levels, std::wstring_view name);

// The error of an expression that nests more than kMaxExprNesting levels.
std::wstring ExprNestedTooDeeplyText();

// The load error of a block opener nested more than kMaxBlockNesting levels.
std::wstring BlocksNestedTooDeeplyText();

// The error of an evaluation refused because the stack's room is used up.
std::wstring NoStackRoomText();

// The deepest "(" and "[" nesting outside double quotes, counted no further than
// limit + 1 (a ")" or "]" without partner does not go below 0).
int32_t BracketNesting(std::wstring_view text, int32_t limit);

}  // namespace trova

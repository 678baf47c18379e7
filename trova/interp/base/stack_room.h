// Room on the native stack for deep scripts. The main script runs on a fibre and every
// script thread on a thread whose stacks reserve far more than the platform's 2 MB (a
// reserve is address space only: pages are committed as they are touched). The
// interpreter's recursive paths compare the address of a local with a floor kept in the
// scope, so that a script that nests or recurses too deeply gets a script error well
// before the stack's real end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trova {

constexpr bool kWideAddressSpace = sizeof(void*) == 8;

// Reserved stack of the fibre that runs a play (load, check, run, end of run).
constexpr size_t kScriptStackReserve = kWideAddressSpace ? size_t(512) << 20 : size_t(64) << 20;
// Reserved stack of each script thread (64 of them may run at once).
constexpr size_t kThreadStackReserve = kWideAddressSpace ? size_t(256) << 20 : size_t(16) << 20;
// Room kept free below the floor: the deepest path between two checks (a call level
// with its blocks, the parse of a nested expression) and the error report itself.
constexpr size_t kStackSafetyMargin = kWideAddressSpace ? size_t(4) << 20 : size_t(2) << 20;

// Call entry refuses this much above the floor, so that a recursion that uses up the
// room is refused at a call (with the recursion's error) rather than inside a level.
constexpr size_t kCallRoomSlack = size_t(128) << 10;

// The lowest address the calling thread's current stack may reach before the
// interpreter refuses to go deeper: its reserved end plus the safety margin (at most a
// quarter of the room left on a small stack); 0 when the stack cannot be queried (no
// check is made then). Called where a script's stack begins.
uintptr_t StackFloorHere();

// Bytes of the current stack below the caller's frame.
size_t StackRoomHere();

// True while the caller's frame lies above the floor (a floor of 0 always has room).
inline bool StackHasRoom(uintptr_t floor) {
  return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) > floor;
}

// Runs work(context) on a fibre of the calling thread with kScriptStackReserve bytes of
// stack, and returns when it has ended; an exception it raises is raised again here.
// Runs it in place when the caller already has that much room, or when no fibre can be
// made.
void RunWithScriptStack(void (*work)(void*), void* context);

// The same for any callable.
template <class Work>
void RunWithScriptStack(Work& work) {
  RunWithScriptStack([](void* w) { (*static_cast<Work*>(w))(); }, &work);
}

}  // namespace trova

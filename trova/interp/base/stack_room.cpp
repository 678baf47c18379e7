#include "trova/interp/base/stack_room.h"

#include <windows.h>

#include <algorithm>
#include <exception>

namespace trova {
namespace {

// The lowest address of the reservation that holds the caller's stack, or 0.
uintptr_t StackBottomHere() {
  MEMORY_BASIC_INFORMATION info{};
  const void* here = __builtin_frame_address(0);
  if (VirtualQuery(here, &info, sizeof(info)) != sizeof(info)) return 0;
  return reinterpret_cast<uintptr_t>(info.AllocationBase);
}

// The running fibre (the header's inline reads the thread block, which the compiler's
// bounds analysis mistakes for an empty array).
void* CurrentFibre() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
  return GetCurrentFiber();
#pragma GCC diagnostic pop
}

struct TFibreRun {
  void (*work)(void*);
  void* context;
  void* caller;
  std::exception_ptr error;
};

void WINAPI FibreMain(void* param) {
  auto* run = static_cast<TFibreRun*>(param);
  try {
    run->work(run->context);
  } catch (...) {
    run->error = std::current_exception();
  }
  // A fibre's function must never return: that would end the thread.
  SwitchToFiber(run->caller);
}

}  // namespace

uintptr_t StackFloorHere() {
  const uintptr_t bottom = StackBottomHere();
  if (bottom == 0) return 0;
  // A small stack (the platform's default, where no script stack could be made) keeps a
  // quarter of its room as the margin.
  const size_t room = StackRoomHere();
  return bottom + std::min(kStackSafetyMargin, room / 4);
}

size_t StackRoomHere() {
  const uintptr_t bottom = StackBottomHere();
  const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return bottom == 0 || here < bottom ? 0 : here - bottom;
}

void RunWithScriptStack(void (*work)(void*), void* context) {
  if (StackRoomHere() >= kScriptStackReserve / 2) {
    work(context);
    return;
  }
  const bool wasFibre = IsThreadAFiber() != FALSE;
  void* caller = wasFibre ? CurrentFibre() : ConvertThreadToFiber(nullptr);
  if (caller == nullptr) {
    work(context);
    return;
  }
  TFibreRun run{work, context, caller, nullptr};
  void* fibre = CreateFiberEx(0, kScriptStackReserve, FIBER_FLAG_FLOAT_SWITCH, &FibreMain, &run);
  if (fibre == nullptr) {
    if (!wasFibre) ConvertFiberToThread();
    work(context);
    return;
  }
  SwitchToFiber(fibre);
  DeleteFiber(fibre);
  if (!wasFibre) ConvertFiberToThread();
  if (run.error) std::rethrow_exception(run.error);
}

}  // namespace trova

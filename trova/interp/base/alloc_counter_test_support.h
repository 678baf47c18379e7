// Counts the calling thread's heap allocations, to show what a hot path costs: the
// global allocation operators replaced by counting ones. Include in exactly one source
// file of a test program.
#pragma once

#include <cstdlib>
#include <new>

namespace trova::testing {
inline thread_local long t_allocations = 0;
}  // namespace trova::testing

// The operators pair malloc with free themselves; the compiler cannot see that once it
// inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++trova::testing::t_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

// The Windows version as the system reports it, and the OS kind number scripts read
// with KINDOFOS.
#pragma once

#include <cstdint>

namespace trova {

struct TOsVersion {
  uint32_t Major = 0;
  uint32_t Minor = 0;
  uint32_t Build = 0;
  uint32_t Platform = 0;
  bool Workstation = true;  // the product type is a workstation, not a server
};

TOsVersion ReadOsVersion();

// 11 for 4.x, 12..14 for 5.0..5.2, 20..25 for 6.0..6.3 (workstation or server), 30 for 10.0.
int32_t OsKindOf(const TOsVersion& version);

// The program runs on 64-bit Windows: always for the 64-bit build (the platform's WOW64
// test answers no for a native 64-bit process), for the 32-bit build when it runs under WOW64.
bool RunsOn64BitWindows();

}  // namespace trova

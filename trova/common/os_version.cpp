/*
 * Reads the Windows version and turns it into the kind number, where workstation and server can
 * differ for the same version.
 */
#include "trova/common/os_version.h"

#include <windows.h>

namespace trova {

TOsVersion ReadOsVersion() {
  OSVERSIONINFOEXW info{};
  // The call needs the size beforehand; this one asks for the extended form, which carries
  // wProductType.
  info.dwOSVersionInfoSize = sizeof(info);
  TOsVersion version;
  if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) return version;
  version.Major = info.dwMajorVersion;
  version.Minor = info.dwMinorVersion;
  version.Build = info.dwBuildNumber;
  version.Platform = info.dwPlatformId;
  version.Workstation = info.wProductType == VER_NT_WORKSTATION;
  return version;
}

int32_t OsKindOf(const TOsVersion& version) {
  const int32_t major = static_cast<int32_t>(version.Major);
  const int32_t minor = static_cast<int32_t>(version.Minor);
  if (major < 6) {
    // 4.x gives 11 whatever the minor number; 5.1 gives 12 + 1 = 13.
    const int32_t kind = major + 7;
    return kind >= 12 ? kind + minor : kind;
  }
  if (major >= 10) return major * 10 - 70 + minor;
  // 6.1 gives 21 here, which the switch turns into 22 for a workstation.
  const int32_t v = major * 10 - 40 + minor;
  switch (v) {
    case 20: return version.Workstation ? 20 : 21;
    case 21: return version.Workstation ? 22 : 21;
    case 22: return version.Workstation ? 23 : 24;
    case 23: return 25;
    default: return v + 2;
  }
}

bool RunsOn64BitWindows() {
#if defined(_WIN64)
  return true;
#else
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
}

}  // namespace trova

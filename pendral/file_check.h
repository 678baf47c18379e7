// The runtime file check: which of the fixed runtime files are present in the
// system folders, and the line each row shows for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pendral {

struct RuntimeFile {
  const wchar_t* name;
  int page;  // tab page that shows the row: 2, 3 or 4
};

inline constexpr int kRuntimeFileCount = 40;
extern const RuntimeFile kRuntimeFiles[kRuntimeFileCount];

// Searched in this order; each is taken from the root of the drive.
inline constexpr const wchar_t* kSystemFolders[] = {
    L"\\windows\\system32\\", L"\\winnt\\system32\\", L"\\windows\\system\\"};

// Size of the file when a plain directory search for exactly this path finds an
// ordinary file (read-only and archived included; hidden, system, folders absent).
std::optional<std::uint64_t> FindOrdinaryFile(const std::wstring& path);

// driveRoot names the folder that stands for the drive root ("" = the root of the
// current drive, as on a real system). Returns the row's result line.
std::wstring CheckRuntimeFile(const std::wstring& name, const std::wstring& driveRoot);

// The drive root to search: the test override PENDRAL_SYSTEM_ROOT, else "".
std::wstring SystemDriveRootSetting();

}  // namespace pendral

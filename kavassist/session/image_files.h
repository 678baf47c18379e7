// New image files of an exposure and their new names.
#pragma once

#include <string>
#include <vector>

namespace kav::session {

// The files of the folder last changed after `exposureStart` (local OLE date; a change within
// that very second is not after it), leaving out names with ".tmp", ".csv" or "$".
std::vector<std::wstring> NewFileNames2(const std::wstring& folder, double exposureStart);

// The name naming mode 1 (target, date, time, telescope position) or 2 (target, date, time)
// gives a camera file; "" for any other mode. Characters a file name cannot hold become "_".
std::wstring UniqueImageName(int mode, const std::wstring& fileName, const std::wstring& target,
                             double exposureStart, const std::wstring& telescope);

// The name itself when the folder has no such file, else with "_2", "_3", ... before the extension.
std::wstring FreeFileName(const std::wstring& folder, const std::wstring& name);

}  // namespace kav::session

// The file-open and folder dialogs.
#pragma once

#include <windows.h>

#include <string>

namespace kav::settings {

// The filter is pairs of description and pattern, each item followed by a NUL. "" on cancel.
std::wstring SelectFileName(HWND owner, const std::wstring& title, const std::wstring& startFolder,
                            const std::wstring& filter);
// The chosen folder, or the start folder unchanged on cancel.
std::wstring BrowseFolder(HWND owner, const std::wstring& title, const std::wstring& startFolder);

}  // namespace kav::settings

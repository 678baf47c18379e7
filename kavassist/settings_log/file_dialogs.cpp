/*
 * Asks the user for a file or a folder through the system dialogs and returns the path. Cancelling
 * differs between them: SelectFileName returns an empty string, BrowseFolder the start folder it
 * was given, so its caller cannot tell a cancel from choosing that folder again.
 */
#include "kavassist/settings_log/file_dialogs.h"

#include <commdlg.h>
#include <shlobj.h>

namespace kav::settings {

std::wstring SelectFileName(HWND owner, const std::wstring& title, const std::wstring& startFolder,
                            const std::wstring& filter) {
  wchar_t path[256] = {};
  wchar_t fileTitle[256] = {};
  const std::wstring filterText = filter + L'\0';  // the list ends with two NULs
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filterText.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path;
  // Counts the closing NUL too; a longer path makes the dialog call fail, and the result is empty.
  ofn.nMaxFile = 256;
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = 256;
  ofn.lpstrInitialDir = startFolder.c_str();
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetOpenFileNameW(&ofn)) return {};
  return path;
}

namespace {

// data points to the start folder of BrowseFolder, which outlives the modal dialog. The selection
// has to wait for this message, as the dialog is not ready before it.
int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

}  // namespace

std::wstring BrowseFolder(HWND owner, const std::wstring& title, const std::wstring& startFolder) {
  BROWSEINFOW info = {};
  info.hwndOwner = owner;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(startFolder.c_str());
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (!chosen) return startFolder;
  wchar_t path[260] = {};
  const bool ok = SHGetPathFromIDListW(chosen, path) != FALSE;
  // The shell allocated the item list and leaves freeing it to the caller, also when it has no
  // path.
  CoTaskMemFree(chosen);
  return ok ? std::wstring(path) : startFolder;
}

}  // namespace kav::settings

/*
 * Turns a dropped path into the text for a box, following a shortcut through the shell's link
 * object. COM must be initialized on the calling thread, or shortcuts come back unresolved.
 */
#include "kavassist/settings_log/path_drop.h"

#include <windows.h>
#include <shlobj.h>

namespace kav::settings {

std::wstring FileDrag(const std::wstring& dropped) {
  const size_t dot = dropped.find_last_of(L'.');
  if (dot == std::wstring::npos || _wcsicmp(dropped.c_str() + dot, L".lnk") != 0) return dropped;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return dropped;
  }
  std::wstring target = dropped;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t path[MAX_PATH] = {};
    // The raw path may hold unexpanded variables such as %windir%. A link without a file path
    // gives an empty one, and the dropped path stays.
    if (SUCCEEDED(file->Load(dropped.c_str(), STGM_READ)) &&
        SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH)) && path[0]) {
      target = path;
    }
    file->Release();
  }
  link->Release();
  return target;
}

std::wstring DroppedPathFor(int box, const std::wstring& path, bool onTextBox) {
  // For box 5, D:\run.2\images becomes D:\run.2: the dot may be in a folder name.
  if (onTextBox && (box == 1 || box == 5) && path.find(L'.') != std::wstring::npos) {
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(0, slash);
  }
  return path;
}

}  // namespace kav::settings

/*
 * Asks the shell for the target stored in a link file and returns the given path whenever a step
 * fails, so a caller need not test for a shortcut first.
 */
#include "kavassist/plan/shortcut.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "kavassist/forms/com_ptr.h"

namespace kav::plan {

std::wstring ResolveShortcut(const std::wstring& path) {
  forms::ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return path;
  }
  forms::ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) ||
      FAILED(file->Load(path.c_str(), STGM_READ))) {
    return path;
  }
  wchar_t target[MAX_PATH] = {};
  // GetPath reports "no path" as S_FALSE, which SUCCEEDED would let through, hence the comparison
  // with S_OK.
  if (link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH) != S_OK || target[0] == L'\0') return path;
  return target;
}

}  // namespace kav::plan

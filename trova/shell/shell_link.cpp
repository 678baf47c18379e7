/*
 * Replaces the path of a shortcut by its target and hands back the shortcut's arguments. The shell
 * is first asked whether the path is a link at all; only then is a COM link object created, loaded
 * from the file and queried. COM must already be initialized on the calling thread, or creating
 * the object fails and the result is false.
 */
#include "trova/shell/shell_link.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

namespace trova {

namespace {

// A COM interface pointer released once.
template <typename T>
class TComRef {
 public:
  TComRef() = default;
  ~TComRef() {
    if (p_ != nullptr) p_->Release();
  }
  TComRef(const TComRef&) = delete;
  TComRef& operator=(const TComRef&) = delete;
  T* operator->() const { return p_; }
  // Call this only while the pointer is still null: the callee overwrites it without releasing an
  // earlier one.
  T** Out() { return &p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

bool IsShortcut(const std::wstring& path) {
  SHFILEINFOW info{};
  // With SHGFI_ATTR_SPECIFIED this field is also an input: it limits the query to the link
  // attribute.
  info.dwAttributes = SFGAO_LINK;
  if (SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_ATTRIBUTES | SHGFI_ATTR_SPECIFIED) == 0) {
    return false;
  }
  return (info.dwAttributes & SFGAO_LINK) != 0;
}

}  // namespace

bool ResolveShellLink(std::wstring& path, std::wstring& arguments) {
  arguments.clear();
  if (!IsShortcut(path)) return false;
  TComRef<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(link.Out())))) {
    return false;
  }
  TComRef<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out()))) ||
      FAILED(file->Load(path.c_str(), STGM_READ))) {
    return false;
  }
  wchar_t target[MAX_PATH + 1] = {};
  // SLGP_RAWPATH returns the path as stored, so environment variables in it may come back
  // unexpanded.
  if (FAILED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) || target[0] == L'\0') return false;
  wchar_t args[MAX_PATH + 1] = {};
  std::wstring linkArguments;
  if (SUCCEEDED(link->GetArguments(args, MAX_PATH)) && args[0] != L'\0') linkArguments = L" " + std::wstring(args);
  path = target;
  arguments = linkArguments;
  return true;
}

}  // namespace trova

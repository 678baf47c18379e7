// Writing TEXT resources into a copy of the program. A resource written under another
// language than the one the file carries adds a second entry, and which of the two the
// system then finds depends on the system: each is replaced in its own language(s).
#include <windows.h>

#include "trova/common/textfile.h"
#include "trova/tqv2exe/builder.h"

namespace trova::tqv2exe {

namespace {

BOOL CALLBACK CollectLanguageProc(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
  reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
  return TRUE;
}

// Languages of each named TEXT resource, in the order of `resources`.
std::vector<std::vector<WORD>> ResourceLanguages(const std::wstring& exe,
                                                 const std::vector<TTextResource>& resources) {
  std::vector<std::vector<WORD>> languages(resources.size());
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return languages;
  for (size_t i = 0; i < resources.size(); ++i) {
    EnumResourceLanguagesW(module, L"TEXT", resources[i].Name, &CollectLanguageProc,
                           reinterpret_cast<LONG_PTR>(&languages[i]));
  }
  FreeLibrary(module);
  return languages;
}

}  // namespace

bool WriteTextResources(const std::wstring& exe, const std::vector<TTextResource>& resources,
                        std::wstring& error) {
  std::vector<std::vector<WORD>> languages = ResourceLanguages(exe, resources);
  HANDLE update = BeginUpdateResourceW(exe.c_str(), FALSE);
  if (update == nullptr) {
    error = SystemErrorText(GetLastError());
    return false;
  }
  for (size_t i = 0; i < resources.size(); ++i) {
    if (languages[i].empty()) languages[i].push_back(MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    for (WORD language : languages[i]) {
      auto* data = const_cast<char*>(resources[i].Bytes.data());
      if (!UpdateResourceW(update, L"TEXT", resources[i].Name, language, data,
                           static_cast<DWORD>(resources[i].Bytes.size()))) {
        error = SystemErrorText(GetLastError());
        EndUpdateResourceW(update, TRUE);
        return false;
      }
    }
  }
  if (!EndUpdateResourceW(update, FALSE)) {
    error = SystemErrorText(GetLastError());
    return false;
  }
  return true;
}

}  // namespace trova::tqv2exe

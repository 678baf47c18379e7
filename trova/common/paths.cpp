/*
 * Works out where the program runs from and where its settings live, and completes relative paths
 * and script names against a folder. InitCommonPaths fills the strings from which GetIniPath
 * builds the default settings path, so it must run first, and ExeMode must be set before it
 * because it decides between the two settings folders. The path functions compose text, asking the
 * system at most for the current directory, and do not check that the result exists.
 */
#include "trova/common/paths.h"

#include <windows.h>
#include <shlobj.h>

#include "trova/common/strconv.h"
#include "trova/common/text_routines.h"
#include "trova/common/tokens.h"
#include "trova/common/win_handle.h"

namespace trova {

bool ExeMode = false;
bool NoIniWrite = false;
bool JapaneseUi = false;
std::wstring ExeDir;
std::wstring IniName;

namespace {

constexpr DWORD kPathMax = 1200;

bool HasSlashOutsideQuotes(std::wstring_view s) {
  return PosOutsideQuotes(L"\\", s, false, false) > 0 || PosOutsideQuotes(L"/", s, false, false) > 0;
}

// folder + "\" + rest, without doubling a backslash the folder already ends with.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view rest) {
  std::wstring r(folder);
  if (r.empty() || r.back() != L'\\') r += L'\\';
  r.append(rest);
  return r;
}

std::wstring UpToLastBackslash(std::wstring_view s) {
  const size_t p = s.rfind(L'\\');
  return p == std::wstring_view::npos ? std::wstring() : std::wstring(s.substr(0, p + 1));
}

// The application-data folder as the user's profile records it, where the shell reads
// it too; the shell's library is not loaded for it (that costs a start tens of
// milliseconds). False when the profile does not say.
bool AppDataFromProfile(std::wstring& dir) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", 0,
                    KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return false;
  wchar_t stored[kPathMax + 1] = {};
  DWORD type = 0;
  // One wchar_t is held back from the size offered, so the terminator written below fits even when
  // the value fills the buffer. Registry text may be stored without one.
  DWORD bytes = sizeof(stored) - sizeof(wchar_t);
  const LONG read = RegQueryValueExW(key, L"AppData", nullptr, &type, reinterpret_cast<BYTE*>(stored), &bytes);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  stored[bytes / sizeof(wchar_t)] = 0;
  wchar_t expanded[kPathMax + 1] = {};
  if (type == REG_EXPAND_SZ) {
    const DWORD n = ExpandEnvironmentStringsW(stored, expanded, kPathMax + 1);
    // A percent sign still present means a variable was unknown; the caller then asks the shell.
    if (n == 0 || n > kPathMax + 1 || wcschr(expanded, L'%') != nullptr) return false;
  }
  std::wstring found(type == REG_EXPAND_SZ ? expanded : stored);
  while (found.size() > 3 && found.back() == L'\\') found.pop_back();
  // Only a drive path such as "C:\Users" is accepted; a network path goes to the shell instead.
  if (found.size() < 3 || found[1] != L':' || found[2] != L'\\') return false;
  dir = std::move(found);
  return true;
}

}  // namespace

std::wstring GetAppDataDir(bool withProgramFolder) {
  wchar_t buf[kPathMax + 1] = {};
  std::wstring dir;
  if (!AppDataFromProfile(dir) && SHGetSpecialFolderPathW(nullptr, buf, CSIDL_APPDATA, FALSE)) dir = buf;
  if (withProgramFolder) dir += L"\\TROVA";
  return dir;
}

std::wstring GetTempDirStr() {
  wchar_t buf[kPathMax + 1] = {};
  const DWORD n = GetTempPathW(kPathMax, buf);
  // When the buffer is too small the call returns the size it needs, which is above kPathMax, so
  // that case gives an empty string just as a failure does.
  return n > 0 && n <= kPathMax ? std::wstring(buf, n) : std::wstring();
}

std::wstring GetCurrentDirStr() {
  wchar_t buf[kPathMax + 1] = {};
  const DWORD n = GetCurrentDirectoryW(kPathMax, buf);
  return n > 0 && n <= kPathMax ? std::wstring(buf, n) : std::wstring();
}

void InitCommonPaths() {
  // The low ten bits are the primary language: 0x0411 gives 0x11.
  JapaneseUi = (GetSystemDefaultLangID() & 0x3FF) == 0x11;
  wchar_t buf[kPathMax + 1] = {};
  const DWORD n = GetModuleFileNameW(nullptr, buf, kPathMax);
  const std::wstring exe(buf, n);
  const size_t slash = exe.rfind(L'\\');
  // "C:\prog\trova.exe" gives "C:\prog\" and later "trova.INI". Without a backslash, npos + 1
  // wraps to 0 and the whole text is the name.
  ExeDir = exe.substr(0, slash + 1);
  std::wstring name = exe.substr(slash + 1);
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  IniName = name + L".INI";
  if (ExeMode) return;

  // IniName must be set by now, since GetIniPath builds on it. A settings file already in the
  // per-user folder wins, and one beside the executable is then left alone.
  const std::wstring iniPath = GetIniPath(L"");
  if (GetFileAttributesW(iniPath.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  const std::wstring folder = GetAppDataDir(true);
  // CopyFileW does not create folders, so this has to come before the copy.
  if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring oldIni = ExeDir + IniName;
  if (GetFileAttributesW(oldIni.c_str()) != INVALID_FILE_ATTRIBUTES) {
    // Delete the old file only once the copy is there.
    if (CopyFileW(oldIni.c_str(), iniPath.c_str(), TRUE)) DeleteFileW(oldIni.c_str());
    if (EqualsNoCaseAscii(IniName, L"TROVA.INI")) DeleteFileW((ExeDir + L"TROVA.LOG").c_str());
  }
}

std::wstring GetIniPath(std::wstring_view name) {
  if (!name.empty()) return ExpandRelativePath(name);
  if (ExeMode) return ExeDir + IniName;
  return GetAppDataDir(true) + L"\\" + IniName;
}

std::wstring ExpandRelativePath(std::wstring_view path) {
  const std::wstring cur = AsciiUpperCase(GetCurrentDirStr());
  std::wstring p(path);
  if (!HasSlashOutsideQuotes(p)) p = JoinPath(cur, p);
  if (p.starts_with(L".\\") || p.starts_with(L"./")) p = JoinPath(cur, std::wstring_view(p).substr(2));
  // Only one leading step up is resolved: from "C:\A\B", "..\..\x" becomes "C:\A\..\x".
  if (p.starts_with(L"..\\") || p.starts_with(L"../")) p = UpToLastBackslash(cur) + p.substr(3);
  return p;
}

std::wstring ExtractFileNameAny(std::wstring_view path) {
  size_t cut = 0;
  bool inQuotes = false;
  for (size_t i = 0; i < path.size(); ++i) {
    const wchar_t c = path[i];
    if (c == L'"') inQuotes = !inQuotes;
    else if (!inQuotes && (c == L'\\' || c == L'/')) cut = i + 1;
  }
  return std::wstring(path.substr(cut));
}

std::wstring ExtractDirAny(const std::wstring& path) {
  return path.substr(0, path.size() - ExtractFileNameAny(path).size());
}

// Afterwards the first plain parenthesis in the result, if there is one, belongs to the file name
// part.
std::wstring IncludeProcName(const std::wstring& path) {
  std::wstring dir = ExtractDirAny(path);
  for (auto& c : dir) {
    if (c == L'(') c = 0xFF08;
    else if (c == L')') c = 0xFF09;
  }
  return dir + ExtractFileNameAny(path);
}

std::wstring ResolveScriptName(std::wstring_view name, std::wstring_view baseFolder) {
  std::wstring n(name);
  if (PosOutsideQuotes(L".TQV", AsciiUpperCase(n), false, false) == 0) {
    // A parenthesis in a folder must not count as the start of arguments: "dir(x)\lib" gets the
    // extension at its end. Once the file name is known to hold one, rfind lands inside it.
    if (ExtractFileNameAny(n).find(L'(') != std::wstring::npos) n.insert(n.rfind(L'('), L".TQV");
    else n += L".TQV";
  }
  if (baseFolder.empty()) return ExpandRelativePath(n);
  // With one kind of slash, each test below needs a single form. "sub\lib" matches none of them
  // and is returned without the base folder.
  n = ReplaceOutsideQuotes(n, L"/", L"\\");
  if (n.find(L'\\') == std::wstring::npos) return JoinPath(baseFolder, n);
  if (n.starts_with(L".\\")) return JoinPath(baseFolder, std::wstring_view(n).substr(2));
  if (n.starts_with(L"..\\")) return UpToLastBackslash(baseFolder) + n.substr(3);
  return n;
}

bool DeleteMatchingFiles(std::wstring_view pattern) {
  const std::wstring pat(pattern);
  const size_t slash = pat.find_last_of(L"\\/");
  // The search reports bare names, so the folder is put back in front of each for DeleteFileW.
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : pat.substr(0, slash + 1);
  WIN32_FIND_DATAW fd;
  FindHandle find(FindFirstFileW(pat.c_str(), &fd));
  if (!find.valid()) return false;
  bool deleted = false;
  do {
    // In a do-while loop, continue goes to the condition, so FindNextFileW still moves on.
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (DeleteFileW((folder + fd.cFileName).c_str())) deleted = true;
  } while (FindNextFileW(find.get(), &fd));
  return deleted;
}

}  // namespace trova

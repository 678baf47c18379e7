// Stand-ins for the common services until the common library provides them.
#include <windows.h>
#include <shlobj.h>

#include <cwchar>
#include <cwctype>

#include "trova/interp/common_bridge.h"
#include "trova/interp/reader_stub.h"

namespace trova {

// Counts every character up to the space as blank, so tabs and line breaks go as well. An
// all-blank text ends with b == e and gives the empty string.
std::wstring TrimText(std::wstring_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= L' ') ++b;
  while (e > b && s[e - 1] <= L' ') --e;
  return std::wstring(s.substr(b, e - b));
}

std::wstring UnicodeUpperCase(std::wstring_view s) {
  std::wstring r(s);
  // Works in place on exactly r.size() characters, so the length stays as it was and no terminator
  // is needed.
  if (!r.empty()) CharUpperBuffW(r.data(), static_cast<DWORD>(r.size()));
  return r;
}

bool ParseSettingNumber(const std::wstring& text, double& value) {
  // wcstod converts nothing from an empty text and leaves end on the terminator, which the last
  // test would take for a valid 0.
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  value = std::wcstod(text.c_str(), &end);
  // The conversion must have used up the text: "1.5" ends on the terminator, "1.5x" stops at the x
  // and is refused. value is overwritten in both cases.
  return end != nullptr && *end == L'\0';
}

std::wstring SettingsFilePath() {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring name = exe;
  // With no separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
  // name.
  name = name.substr(name.find_last_of(L"\\/") + 1);
  name = name.substr(0, name.rfind(L'.')) + L".INI";
  return AppDataFolder() + L"\\TROVA\\" + name;
}

std::wstring ReadSetting(const std::wstring& section, const std::wstring& key,
                         const std::wstring& file) {
  wchar_t buf[2048];
  const std::wstring path = file.empty() ? SettingsFilePath() : file;
  GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buf, 2048, path.c_str());
  // Trims first, so that a pair of quotes stands at the very ends, where StripOnePairOfQuotes
  // looks for it.
  return StripOnePairOfQuotes(TrimText(buf));
}

void WriteSetting(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                  const std::wstring& file) {
  const std::wstring path = file.empty() ? SettingsFilePath() : file;
  // WritePrivateProfileStringW creates a missing file but not a missing folder. This makes the
  // last folder level only, and fails without effect when it exists.
  CreateDirectoryW(path.substr(0, path.find_last_of(L'\\')).c_str(), nullptr);
  WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str());
}

std::wstring StripOnePairOfQuotes(const std::wstring& text) {
  // The length test keeps a lone quote, which is both first and last character, from counting as a
  // pair.
  if (text.size() > 1 && text.front() == L'"' && text.back() == L'"') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

size_t PosOutsideQuotes(std::wstring_view sub, std::wstring_view text) {
  bool quoted = false;
  for (size_t i = 0; i + sub.size() <= text.size(); ++i) {
    // The state flips before the comparison, so an opening quote already counts as quoted. Looking
    // for + in "a+b"+c skips the + at index 2, leaves the quotes at index 4 and returns 6.
    if (text[i] == L'"') quoted = !quoted;
    if (!quoted && text.substr(i, sub.size()) == sub) return i + 1;
  }
  return 0;
}

bool EvalLoadTimeConstant(const std::wstring& text, std::wstring& value) {
  TReadTqvFile reader;
  bool failed = false;
  // value is assigned even when the evaluation fails, so a caller may use it only after a true
  // result.
  value = reader.EvalConstExpr(text, failed);
  return !failed;
}

bool DirectoryExists(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so a missing path must be
  // ruled out before that bit is tested.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

static bool g_exeMode = false;
bool ExeModeOn() { return g_exeMode; }
void InitCommonServices(bool exeMode, bool) { g_exeMode = exeMode; }
std::wstring ExpandRelativePath(const std::wstring& path) {
  if (path.find_first_of(L"\\/") != std::wstring::npos) return path;
  wchar_t cur[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, cur);
  return UnicodeUpperCase(cur) + L"\\" + path;
}

std::wstring ExeFolder() {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring p = exe;
  return p.substr(0, p.find_last_of(L"\\/") + 1);
}

std::wstring AppDataFolder() {
  wchar_t buf[MAX_PATH];
  if (!SHGetSpecialFolderPathW(nullptr, buf, CSIDL_APPDATA, TRUE)) return {};
  return buf;
}

bool LoadLines(const std::wstring& path, std::vector<std::wstring>& lines) {
  // Sharing for writing lets a file be read while another program still holds it open for writing.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  // On this path lines keeps what the caller had in it.
  if (h == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  char buf[65536];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) bytes.append(buf, n);
  CloseHandle(h);
  std::wstring text(bytes.size(), L'\0');
  // UTF-8 never gives more UTF-16 units than it has bytes, so the byte count is room enough; the
  // resize then cuts to the units written.
  text.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, bytes.data(),
                                                      static_cast<int>(bytes.size()), text.data(),
                                                      static_cast<int>(text.size()))));
  lines.clear();
  size_t start = 0;
  // A closing line break adds no empty last line: "a\r\n" gives one line, "a\r\n\r\nb" gives
  // three. A lone \n stays inside its line.
  while (start < text.size()) {
    size_t p = text.find(L"\r\n", start);
    if (p == std::wstring::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, p - start));
    start = p + 2;
  }
  return true;
}

bool SaveLines(const std::wstring& path, const std::vector<std::wstring>& lines, int) {
  std::wstring text;
  for (const auto& l : lines) text += l + L"\r\n";
  // One UTF-16 unit takes at most 3 bytes in UTF-8, and a surrogate pair takes 4 for its two
  // units, so this room suffices.
  std::string bytes(text.size() * 3, '\0');
  bytes.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(),
                                                       static_cast<int>(text.size()), bytes.data(),
                                                       static_cast<int>(bytes.size()), nullptr,
                                                       nullptr)));
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD n = 0;
  const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  CloseHandle(h);
  return ok;
}

void PumpAppMessages(int n) {
  for (int i = 0; i < n; ++i) {
    Sleep(0);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // PM_REMOVE has taken the quit message off the queue, so it is posted again for the outer
        // message loop. Without the return, the inner loop would fetch it again without end.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

int ShowMessageBox(HWND owner, const std::wstring& text, UINT flags, const std::wstring& caption) {
  // With no buffer the call returns the size needed, terminator included, so the variable only has
  // to exist.
  if (GetEnvironmentVariableW(L"TROVA_TEST_NOBOX", nullptr, 0) > 0) {
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring line = L"MsgBox [" + caption + L"] " + text + L" -> 1\n";
    std::string bytes(line.size() * 3, '\0');
    bytes.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr)));
    DWORD n = 0;
    if (err != nullptr && err != INVALID_HANDLE_VALUE) WriteFile(err, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    return IDOK;
  }
  // A null caption makes MessageBoxW show its own default title.
  return MessageBoxW(owner, text.c_str(), caption.empty() ? nullptr : caption.c_str(), flags);
}

// The low ten bits hold the primary language without the regional part: 0x0411 & 0x3FF is 0x11.
bool JapaneseUserInterface() { return (GetSystemDefaultLangID() & 0x3FF) == 0x11; }

}  // namespace trova

// clipput: puts a text on the clipboard as another program (the star chart) would, or prints
// the clipboard's text, for KAV assist's tests.
//   clipput --file PATH   the UTF-8 file's text (CR LF kept) as CF_UNICODETEXT
//   clipput --get         prints the clipboard's text as UTF-8; exit 1 when it holds none
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string ReadFileBytes(const wchar_t* path) {
  std::string bytes;
  FILE* file = _wfopen(path, L"rb");
  if (!file) return bytes;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
  fclose(file);
  return bytes;
}

std::wstring FromUtf8(const std::string& bytes) {
  if (bytes.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
  return text;
}

// The clipboard is busy while another program reads it: try for a while.
bool OpenClipboardPatiently(HWND owner) {
  for (int i = 0; i < 50; ++i) {
    if (OpenClipboard(owner)) return true;
    Sleep(20);
  }
  return false;
}

int Put(const std::wstring& text) {
  // Only a window can own what is put on the clipboard.
  HWND owner = CreateWindowExW(0, L"STATIC", L"clipput", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (!owner || !OpenClipboardPatiently(owner)) return 1;
  EmptyClipboard();
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool ok = false;
  if (memory) {
    memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!ok) GlobalFree(memory);
  }
  CloseClipboard();
  DestroyWindow(owner);
  return ok ? 0 : 1;
}

int Get() {
  if (!OpenClipboardPatiently(nullptr)) return 1;
  std::wstring text;
  bool found = false;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      found = true;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  if (!found) return 1;
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"--get" && argc == 2) return Get();
  if (command == L"--file" && argc == 3) {
    const std::string bytes = ReadFileBytes(argv[2]);
    if (bytes.empty()) {
      fwprintf(stderr, L"clipput: cannot read %ls\n", argv[2]);
      return 1;
    }
    return Put(FromUtf8(bytes));
  }
  fwprintf(stderr, L"usage: clipput --file PATH | --get\n");
  return 2;
}

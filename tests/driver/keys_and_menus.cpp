// Keyboard input as a user gives it (chords through the system's input queue), the
// popup menus programs open with TrackPopupMenu, and shortcut files as the shell makes them.
#include <windows.h>
#include <shlobj.h>

#include <cwctype>

#include "tests/driver/gui_driver.h"

namespace guidriver {
namespace {

// Translates key names into virtual-key codes and puts them to use in three ways: SendChord feeds
// the system's input queue and so reaches whatever has the focus, PostKeys posts messages to one
// given window, and ChordIsFree tries the chord as a hotkey. All three cut their text with Split
// and look names up with VirtualKeyOf, so they accept the same names and treat 0 as unknown. The
// clipboard, popup menu and shortcut functions stand on their own and share no state with them.
struct KeyName {
  const wchar_t* name;
  UINT key;
};

// Names must be in upper case here, because VirtualKeyOf raises its input before comparing.
constexpr KeyName kKeyNames[] = {
    {L"ALT", VK_MENU},      {L"CTRL", VK_CONTROL}, {L"SHIFT", VK_SHIFT},   {L"WIN", VK_LWIN},
    {L"DOWN", VK_DOWN},     {L"UP", VK_UP},        {L"LEFT", VK_LEFT},     {L"RIGHT", VK_RIGHT},
    {L"ENTER", VK_RETURN},  {L"ESCAPE", VK_ESCAPE}, {L"TAB", VK_TAB},      {L"SPACE", VK_SPACE},
    {L"HOME", VK_HOME},     {L"END", VK_END},
};

std::wstring Upper(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// Cuts a list at the separator; empty pieces are dropped.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> pieces;
  std::wstring piece;
  // The added separator flushes the last piece, so it needs no code after the loop. Blanks inside
  // pieces are dropped, so "down, enter" gives "down" and "enter".
  for (wchar_t c : text + separator) {
    if (c == separator) {
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
    } else if (c != L' ') {
      piece += c;
    }
  }
  return pieces;
}

INPUT KeyInput(UINT key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(key);
  // Windows acts on the virtual key; the scan code is filled in for programs that read it from the
  // key message.
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

}  // namespace

UINT VirtualKeyOf(const std::wstring& name) {
  const std::wstring upper = Upper(name);
  for (const auto& k : kKeyNames) {
    if (upper == k.name) return k.key;
  }
  // For letters and digits the virtual-key code equals the upper-case character, so "w" gives
  // 0x57. A lone "F" ends here, before the function keys.
  if (upper.size() == 1 && ((upper[0] >= L'A' && upper[0] <= L'Z') || (upper[0] >= L'0' && upper[0] <= L'9'))) {
    return upper[0];
  }
  if (upper.size() >= 2 && upper[0] == L'F') {
    const int n = _wtoi(upper.c_str() + 1);
    // "F12" gives VK_F1 + 11. Text without a number reads as 0 and is refused by the range.
    if (n >= 1 && n <= 24) return VK_F1 + n - 1;
  }
  return 0;
}

// Each chord's releases are held back until the next chord starts. "CTRL+A CTRL+B" puts Ctrl down,
// A down, A up, Ctrl up, Ctrl down, B down into `inputs`, and leaves B up, Ctrl up in `releases`.
bool SendChord(const std::wstring& chords, DWORD holdMs) {
  std::vector<INPUT> inputs;
  std::vector<INPUT> releases;
  // Chords separated by blanks go in one batch, as fast as a user never types.
  for (const std::wstring& chord : Split(chords, L' ')) {
    if (chord.empty()) continue;
    std::vector<UINT> keys;
    for (const std::wstring& name : Split(chord, L'+')) {
      const UINT key = VirtualKeyOf(name);
      // Nothing has been sent yet, so a bad name leaves no key pressed.
      if (key == 0) return false;
      keys.push_back(key);
    }
    inputs.insert(inputs.end(), releases.begin(), releases.end());
    releases.clear();
    for (UINT key : keys) inputs.push_back(KeyInput(key, false));
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) releases.push_back(KeyInput(*it, true));
  }
  if (inputs.empty()) return false;
  auto send = [](std::vector<INPUT>& batch) {
    return SendInput(static_cast<UINT>(batch.size()), batch.data(), sizeof(INPUT)) == batch.size();
  };
  if (holdMs == 0) {
    inputs.insert(inputs.end(), releases.begin(), releases.end());
    return send(inputs);
  }
  // The last chord is held a while, as a hand would.
  const bool pressed = send(inputs);
  Sleep(holdMs);
  // The releases come first in the expression so that they are sent even when the press failed;
  // otherwise keys could stay down.
  return send(releases) && pressed;
}

bool ClipboardText(std::wstring& text) {
  if (!OpenClipboard(nullptr)) return false;
  // The handle stays the clipboard's: it isn't freed, and the text is copied before the clipboard
  // is closed.
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const auto* chars = data != nullptr ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
  if (chars != nullptr) {
    text = chars;
    GlobalUnlock(data);
  }
  CloseClipboard();
  return chars != nullptr;
}

bool PostKeys(HWND target, const std::wstring& keys) {
  for (const std::wstring& name : Split(keys, L',')) {
    const UINT key = VirtualKeyOf(name);
    // Unlike in SendChord, the keys before an unknown name have been posted already.
    if (key == 0) return false;
    PostMessageW(target, WM_KEYDOWN, key, 1);
    // Repeat count 1, with the two top bits saying that the key was down and is now released.
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
    Sleep(30);
  }
  return true;
}

HWND WaitForPopupMenu(const WindowSpec& processes, DWORD timeoutMs) {
  WindowSpec menu = processes;
  menu.windowClass = L"#32768";  // the system's popup menu windows
  // A handle given by the caller names another window and could never match the menu.
  menu.hwnd = nullptr;
  menu.visibleOnly = true;
  return WaitForWindow(menu, timeoutMs);
}

bool ChordIsFree(const std::wstring& chord) {
  UINT modifiers = 0;
  UINT key = 0;
  for (const std::wstring& name : Split(chord, L'+')) {
    const UINT vk = VirtualKeyOf(name);
    switch (vk) {
      case VK_MENU: modifiers |= MOD_ALT; break;
      case VK_CONTROL: modifiers |= MOD_CONTROL; break;
      case VK_SHIFT: modifiers |= MOD_SHIFT; break;
      case VK_LWIN: modifiers |= MOD_WIN; break;
      // An unknown name lands here as 0, and of several ordinary keys the last one counts.
      default: key = vk; break;
    }
  }
  if (key == 0) return false;
  constexpr int kProbeId = 0x7FF0;
  // Registering is the test itself, as it fails while the chord is taken. It is undone at once so
  // that the probe doesn't hold the chord.
  if (!RegisterHotKey(nullptr, kProbeId, modifiers, key)) return false;
  UnregisterHotKey(nullptr, kProbeId);
  return true;
}

bool MakeShortcut(const std::wstring& link, const std::wstring& target, const std::wstring& arguments) {
  if (FAILED(CoInitialize(nullptr))) return false;
  IShellLinkW* shell = nullptr;
  IPersistFile* file = nullptr;
  bool saved = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                          reinterpret_cast<void**>(&shell)));
  // Each step runs only if the one before succeeded, so neither pointer is used while null.
  saved = saved && SUCCEEDED(shell->SetPath(target.c_str())) && SUCCEEDED(shell->SetArguments(arguments.c_str())) &&
          SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
          SUCCEEDED(file->Save(link.c_str(), TRUE));
  // Both interfaces must be released before CoUninitialize, and after a failure either may be
  // null.
  if (file != nullptr) file->Release();
  if (shell != nullptr) shell->Release();
  CoUninitialize();
  return saved;
}

}  // namespace guidriver

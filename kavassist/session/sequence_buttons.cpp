/*
 * Ties the sequence buttons' events to their colours, to the sequencer and to outside programs.
 * Wire sends a change of state through Look to Paint, and a mouse release to Press, which settles
 * the buttons' values and then calls btnExpOnOFF. The sequencer reads those values during that
 * call, so they must be final before it. The program buttons branch off into StartProgram and do
 * not reach the sequencer.
 */
#include "kavassist/session/sequence_buttons.h"

#include <windows.h>

#include "kavassist/forms/message_box.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/settings_values.h"

namespace kav::session {
namespace {

using settings::GetIniValue;
using settings::Settings;

// The flag stands in for a text colour that is a system colour, which Paint looks up at each
// painting.
struct Colors {
  COLORREF onBack, offBack, offText;
  bool offTextIsButtonText;
};

constexpr COLORREF kGrey = RGB(192, 192, 192);

Colors ColorsOf(int index) {
  if (index == kAuto) return {RGB(0, 255, 0), RGB(0, 64, 0), 0, false};
  if (index == kStop || index == kShutdownButton) return {RGB(255, 0, 0), RGB(128, 64, 0), kGrey, false};
  if (index == kHold) return {RGB(255, 255, 0), RGB(128, 128, 0), 0, true};
  return {RGB(255, 255, 0), RGB(64, 64, 0), kGrey, false};
}

struct TitleSearch {
  const wchar_t* prefix;
  HWND found = nullptr;
};

// Returning FALSE ends the enumeration, so the first window whose title begins with the prefix
// wins. A window without a title leaves the buffer empty and does not match.
BOOL CALLBACK FindTitlePrefix(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<TitleSearch*>(param);
  wchar_t title[256] = {};
  GetWindowTextW(hwnd, title, 256);
  if (std::wstring(title).rfind(search->prefix, 0) == 0) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// True means a matching window was found, even if the system refuses to bring it to the front.
bool Activate(const wchar_t* prefix) {
  TitleSearch search{prefix};
  EnumWindows(FindTitlePrefix, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return false;
  if (IsIconic(search.found)) ShowWindow(search.found, SW_RESTORE);
  SetForegroundWindow(search.found);
  return true;
}

}  // namespace

SequenceButtons::SequenceButtons(const MainWindowParts& window, SessionControls& controls, Sequencer& sequencer,
                                 const SessionPorts& ports)
    : w_(window), c_(controls), sequencer_(sequencer), ports_(ports) {}

void SequenceButtons::Wire() {
  c_.btnExp.onClick = [this](int i) { Look(i); };
  c_.btnExp.onMouseUp = [this](int i) { Press(i); };
  for (int i = 0; i < kSequenceButtons; ++i) Paint(i);
}

void SequenceButtons::Look(int index) {
  Paint(index);
  // Switching automatic mode off also clears the waiting and progress texts it left behind.
  if (index == kAuto && !c_.btnExp.Value(kAuto)) {
    w_.lblMessage->SetCaption(L"");
    w_.lblmessage3->SetCaption(L"");
  }
}

void SequenceButtons::Paint(int index) {
  if (index >= kTelescopeButton) {
    c_.btnExp.SetColors(index, kGrey, RGB(64, 64, 0));
    return;
  }
  const Colors colors = ColorsOf(index);
  if (c_.btnExp.Value(index)) {
    c_.btnExp.SetColors(index, GetSysColor(COLOR_BTNTEXT), colors.onBack);
    return;
  }
  const COLORREF text = index == kAuto                 ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                        : colors.offTextIsButtonText ? GetSysColor(COLOR_BTNTEXT)
                                                     : colors.offText;
  c_.btnExp.SetColors(index, text, colors.offBack);
}

void SequenceButtons::Press(int index) {
  if (index >= kTelescopeButton) {
    // A program button does not stay down, and the other buttons keep their state.
    c_.btnExp.SetValue(index, false);
    StartProgram(index);
    return;
  }
  // The log button skips both the clearing and the list check, so the viewer can be opened during
  // a run or with no scenario loaded.
  if (index != kLogButton) {
    // The others go off before the sequencer is called, so Auto() already reads false when a
    // manual step starts.
    for (int i = 0; i <= kShutdownButton; ++i) {
      if (i != index) c_.btnExp.SetValue(i, false);
    }
    if (w_.JobList->ListCount() == 0) {
      c_.btnExp.SetValue(index, false);
      forms::ShowMessage(w_.window, L"シナリオファイルが読み込まれてい為、実行できません", L"KAV assist",
                         MB_OK | MB_ICONINFORMATION);
      return;
    }
  }
  sequencer_.btnExpOnOFF(index);
}

// The telescope program and Aladin are brought forward if a window of theirs is already open; the
// camera program is started on each press.
void SequenceButtons::StartProgram(int index) {
  const std::wstring& ini = Settings().IniFilePath;
  std::wstring path, missing;
  if (index == kTelescopeButton) {
    if (Activate(L"KAV type")) return;
    path = GetIniValue(ini, L"KAVtype1", L"Path");
    missing = L"望遠鏡制御用のソフトが設定されていないかインストールされていませんので起動させることができません。";
  } else if (index == kCameraButton) {
    path = GetIniValue(ini, L"CCD-" + std::to_wstring(Settings().CameraIndex), L"CameraPath");
    missing = L"カメラ制御用のソフトが設定されていないかインストールされていませんので起動させることができません。";
  } else {
    if (Activate(L"Aladin v")) return;
    path = GetIniValue(ini, L"Aladin", L"Path");
    missing = L"Aladinソフトが設定されていないかインストールされていませんので起動させることができません。";
  }
  // An empty path, a missing file and a folder all end in the same message. The path is quoted
  // later because it may contain blanks.
  const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    forms::ShowMessage(w_.window, missing, L"起動プログラム設定エラー", MB_OK | MB_ICONERROR);
    return;
  }
  if (ports_.launcher) ports_.launcher->Start(L"\"" + path + L"\"", SW_SHOWNORMAL);
}

}  // namespace kav::session

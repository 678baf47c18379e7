/*
 * Builds the main window, turns menu commands into calls on the plan and its dialogs, and runs the
 * exit order. Load() creates the controls first, then the session that works on them, then
 * connects the handlers and starts the program. Menu check marks are the stored state of the
 * toggles, so the code reads them back from the menu. Every exit goes through JobEnd(), which
 * returns only when the user goes back; otherwise it releases devices, saves a setting, unloads
 * the windows and ends the process.
 */
#include "kavassist/plan/frm_kavaps.h"

#include <windows.h>
#include <commctrl.h>

#include "kavassist/forms/message_box.h"
#include "kavassist/plan/frm_offset.h"
#include "kavassist/plan/frm_rename.h"
#include "kavassist/plan/mouse_wheel.h"
#include "kavassist/plan/plan_dialogs.h"
#include "kavassist/plan/resource.h"
#include "kavassist/plan/shell_open.h"
#include "kavassist/plan/small_windows.h"
#include "kavassist/settings_log/frm_utility.h"
#include "kavassist/settings_log/geometry.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/value_forms.h"

namespace kav::plan {

using settings::PutIniValue;
using settings::Settings;

// The exit order reaches the plan through its port; by default that is this window's own.
class frmKAVaps::PlanAdapter : public PlanPort {
 public:
  explicit PlanAdapter(frmKAVaps& window) : window_(window) {}
  bool ListChanged() override { return window_.ListChanged; }
  std::wstring CurrentFilePath() override { return window_.CurrentFilePath; }
  bool SaveOverwrite() override { return window_.SaveOverwrite(); }
  bool SaveAsNew() override { return window_.SaveAsNew(); }
  // The plan:: prefix is needed: without it the name would find this member and call itself
  // without end.
  void UnhookMouseWheel() override { plan::UnhookMouseWheel(); }

 private:
  frmKAVaps& window_;
};

// Works on its own copy of the ports and fills only the empty ones, so a caller can replace the
// plan or the dialogs. The adapter just stores a reference here; no window exists until Load().
frmKAVaps::frmKAVaps(const ShellPorts& ports)
    : ports_(ports), planAdapter_(std::make_unique<PlanAdapter>(*this)) {
  if (!ports_.plan) ports_.plan = planAdapter_.get();
  if (!ports_.dialogs) {
    ownDialogs_ = std::make_unique<PlanDialogs>(*this);
    ports_.dialogs = ownDialogs_.get();
  }
}

// Defined here and not in the header, because the unique_ptr members need complete types such as
// PlanAdapter and PlanDialogs to delete what they own.
frmKAVaps::~frmKAVaps() = default;

bool frmKAVaps::Load() {
  menu_ = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAIN_MENU));
  // Static, so the brush is made once and lives until the process ends, as long as a window may
  // still paint with it.
  static HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  // Fixed single border, no maximise button, black background; the size is set by the start order.
  if (!CreateForm(L"frmKAVaps", L"", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                  WS_EX_CONTROLPARENT, 20580, 12645, menu_, nullptr, black)) {
    return false;
  }
  // The order matters and the first failure stops it: frames are the parents of later controls,
  // and CreateSession() hands the finished controls to the session.
  if (!CreateFrames() || !CreateFrameControls() || !CreatePanelControls() || !CreateHiddenControls() ||
      !CreateSession()) {
    return false;
  }
  WirePlanHandlers();
  WirePopupHandlers();
  // Has to follow CreateSession(), which creates Night and fills ports_.relay when the caller left
  // it empty.
  settings::SetSettingsPorts({ports_.relay, ports_.camera, this, &Night->mail});
  StartOrder();
  Night->Wire();
  return true;
}

void frmKAVaps::SetOutletCaption(int index, const std::wstring& caption) {
  btnACpower[index].SetCaption(caption);
}

void frmKAVaps::SetAladinMarks(bool start, bool end) {
  CheckMenuItem(menu_, IDM_ALADIN_START, start ? MF_CHECKED : MF_UNCHECKED);
  CheckMenuItem(menu_, IDM_ALADIN_END, end ? MF_CHECKED : MF_UNCHECKED);
}

bool frmKAVaps::MenuChecked(int id) const {
  return (GetMenuState(menu_, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// GetMenuState returns all bits set for an id the menu does not hold, so such an id counts as
// disabled here and as checked in MenuChecked(). OnMenu() therefore handles IDM_REAL_LOG before it
// asks.
bool frmKAVaps::MenuEnabled(int id) const {
  return (GetMenuState(menu_, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
}

void frmKAVaps::OnMenu(int id) {
  // The range test relies on the pop-up ids being consecutive numbers from IDM_ALL to IDM_RENAME.
  if (id >= IDM_ALL && id <= IDM_RENAME) {  // the pop-up menu's shortcuts; its items run from OpenMyPopMe
    ClipboardKey(id);
    return;
  }
  if (id == IDM_REAL_LOG) {  // no menu item shows it, so it has no menu state
    RealLogFile();
    return;
  }
  if (!MenuEnabled(id)) return;  // an accelerator of a disabled item does nothing
  switch (id) {
    case IDM_IMAGE_FOLDER:
      OpenProfileFolder(L"ImagePath");
      break;
    case IDM_LOG_FOLDER:
      OpenProfileFolder(L"LogPath");
      break;
    case IDM_MACRO:
      EditMacro();
      break;
    case IDM_FILE_EXIT:
      JobEnd();
      break;
    case IDM_FILE_OPEN:
      FileOpen();
      break;
    case IDM_PAST_LOG:
      OpenPastLog();
      break;
    // The two save ids read the other way round from their actions: this one overwrites the
    // current scenario file, and IDM_FILE_SAVE saves as a new one.
    case IDM_FILE_SAVE_AS:
      SaveOverwrite();
      break;
    case IDM_FILE_SAVE:
      SaveAsNew();
      break;
    case IDM_UNDO:
      UndoExtraction();
      break;
    case IDM_KOBETU:
      flgStartStop(true);
      break;
    case IDM_TAIKAKU:
      flgDiagonal(true);
      break;
    case IDM_ZAHYOU:
      OpenCoordinateDialog();
      break;
    case IDM_TOP:
      ToggleTop();
      break;
    case IDM_ALADIN_START:
      ToggleAladin(true);
      break;
    case IDM_ALADIN_END:
      ToggleAladin(false);
      break;
    case IDM_UTILITY:
      settings::Utility().Show();
      break;
    case IDM_ABOUT:
      ShowAbout(Form::Handle());
      break;
    case IDM_MANUAL:
      LoadDocumentChooser(Form::Handle());
      break;
    default:
      break;
  }
}

void frmKAVaps::OpenProfileFolder(const wchar_t* key) {
  ShellOpen(Form::Handle(), settings::ProfileValue(key));
}

void frmKAVaps::EditMacro() {
  std::wstring path = settings::ProfileValue(L"Macro");
  // Lower case lets the extension tests below also match a name such as "A.TXT"; Windows file
  // names ignore case, so the path still leads to the same file.
  CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
  if (!FileExists(path)) {
    forms::ShowMessage(Form::Handle(), L"マクロファイルがありませんので表示できません",
                       L"マクロファイルエラー", MB_OK | MB_ICONERROR);
  } else if (path.find(L".txt") != std::wstring::npos || path.find(L".tqv") != std::wstring::npos) {
    StartNotepad(path);
  } else {
    forms::ShowMessage(Form::Handle(), L"表示できないファイル形式です", L"マクロファイル表示不可",
                       MB_OK | MB_ICONERROR);
  }
}

void frmKAVaps::ToggleTop() {
  const bool top = !MenuChecked(IDM_TOP);
  CheckMenuItem(menu_, IDM_TOP, top ? MF_CHECKED : MF_UNCHECKED);
  SetTopmost(top);
}

// At most one of the two marks is set, and choosing a marked item clears it. With start marked,
// choosing end moves the mark and writes "2"; choosing end again leaves no mark and writes "0".
void frmKAVaps::ToggleAladin(bool start) {
  const int id = start ? IDM_ALADIN_START : IDM_ALADIN_END;
  const bool marked = !MenuChecked(id);
  CheckMenuItem(menu_, id, marked ? MF_CHECKED : MF_UNCHECKED);
  if (marked) CheckMenuItem(menu_, start ? IDM_ALADIN_END : IDM_ALADIN_START, MF_UNCHECKED);
  PutIniValue(Settings().IniFilePath, L"Aladin", L"Aladin", marked ? (start ? L"1" : L"2") : L"0");
}

bool frmKAVaps::OnQueryUnload() {
  settings::SaveFormPosition(*this);
  JobEnd();      // the user closed the window: the whole exit order
  return false;  // the exit order ended the process or the user went back
}

void frmKAVaps::OnUnload() { settings::SaveFormPosition(*this); }

// The steps depend on their order: the question comes first, while going back still changes
// nothing, and the devices are released before the windows go.
void frmKAVaps::JobEnd() {
  PlanPort* plan = ports_.plan;
  // An emptied list is not offered for saving, even when it counts as changed.
  if (plan && plan->ListChanged() && JobList.ListCount() > 0) {
    const std::wstring current = plan->CurrentFilePath();
    const int answer = forms::ShowMessage(
        Form::Handle(),
        current.empty() ? L"シナリオファイルとして新規に保存しますか？"
                        : L"読み込んだシナリオファイルに上書き保存しますか？",
        L"内容が変更されています", MB_YESNOCANCEL | MB_ICONINFORMATION);
    // Cancel, a cancelled save and a failed save go back to the program; No exits unsaved.
    if (answer == IDCANCEL) return;
    if (answer == IDYES && !(current.empty() ? plan->SaveAsNew() : plan->SaveOverwrite())) return;
  }
  if (ports_.controller) ports_.controller->Send(2, L"56");
  if (ports_.relay) ports_.relay->FncRelease(L"close");
  // Read before UnloadAllForms(), while the option buttons still have their windows.
  PutIniValue(Settings().IniFilePath, L"PUBLIC", L"optCountDown",
              settings::TruthForm(optTimerSelect.Value(1)));
  if (plan) plan->UnhookMouseWheel();
  UnloadAllForms();
  // Does not return, so no caller's local objects are destroyed; whatever needs an orderly end
  // must be done above.
  ExitProcess(0);
}

namespace {

BOOL CALLBACK CollectOwnWindow(HWND hwnd, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

}  // namespace

// Collects the calling thread's top-level windows first and destroys them afterwards, so the
// enumeration does not run over a changing set. GetParent gives the owner of an owned pop-up,
// which is skipped because it goes down with its owner. IsWindow drops handles that died while an
// earlier window was being destroyed.
void UnloadAllForms() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), CollectOwnWindow, reinterpret_cast<LPARAM>(&windows));
  for (HWND hwnd : windows) {
    if (IsWindow(hwnd) && !GetParent(hwnd)) DestroyWindow(hwnd);
  }
}

}  // namespace kav::plan

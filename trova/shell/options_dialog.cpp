/*
 * Lets the user view and change the recording options and the hotkeys. Opening the dialog loads
 * the stored options, registers hotkeys from them and fills the controls. OK collects the controls
 * into a TShellOptions, writes it and loads it again, so the new hotkeys are registered from what
 * was stored; Cancel closes without writing. kCombos links each hotkey's options field to its two
 * combo boxes, and filling, showing and collecting all walk that table.
 */
#include "trova/shell/options_dialog.h"

#include <windows.h>

#include "trova/common/paths.h"
#include "trova/shell/hotkey_tables.h"
#include "trova/shell/main_window.h"
#include "trova/shell/modal_dialog.h"
#include "trova/shell/shell_resource_ids.h"

namespace trova {

namespace {

// The combo pair of each hotkey (modifier, key).
struct THotKeyCombos {
  const THotKeySlot* Slot;
  // A pointer to member, so that one loop can read or write the Play, Stop, Rec and Tray fields
  // alike.
  THotKeyChoice TShellOptions::*Field;
  int ModifierCombo;
  int KeyCombo;
};

const THotKeyCombos kCombos[] = {
    {&kPlayHotKeySlot, &TShellOptions::Play, IDC_COMBOBOX3, IDC_COMBOBOX4},
    {&kStopHotKeySlot, &TShellOptions::Stop, IDC_COMBOBOX5, IDC_COMBOBOX6},
    {&kRecHotKeySlot, &TShellOptions::Rec, IDC_COMBOBOX7, IDC_COMBOBOX8},
    {&kTrayHotKeySlot, &TShellOptions::Tray, IDC_COMBOBOX1, IDC_COMBOBOX2},
};

struct TJapaneseCaption {
  int Id;
  const wchar_t* Text;
};

const TJapaneseCaption kJapaneseCaptions[] = {
    {IDC_GROUPBOX1, L"記録方法(&R)"},
    {IDC_RADOBTN_LOW, L"低レベル記録"},
    {IDC_RADOBTN_HIGH, L"高レベル記録"},
    {IDC_CB_YOBUN, L"余分な時間、マウス移動は記録しない"},
    {IDC_CB_SOUTAIM, L"マウス座標を相対座標で記録する"},
    {IDC_CHKBX_C2C, L"記録後クリップボードへコピーする"},
    {IDC_GROUPBOX2, L"ホットキー(&H)"},
    {IDC_LBL_PLAY, L"再生"},
    {IDC_LBL_STOP, L"停止"},
    {IDC_LBL_REC, L"記録"},
    {IDC_LBL_TRAY, L"トレイ"},
    {IDC_GROUPBOX3, L"スケジューラー"},
    {IDC_SCJUL_BTN, L"スケジュール設定をする(&S)..."},
};

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Gives -1 (CB_ERR) when nothing is selected, and ChosenOptions passes that on as the index.
int Selection(HWND dialog, int id) {
  return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
}

void FormCreate(HWND dialog) {
  if (JapaneseUi) {
    SetWindowTextW(dialog, L"設定");
    for (const auto& caption : kJapaneseCaptions) SetDlgItemTextW(dialog, caption.Id, caption.Text);
  }
  for (const auto& combos : kCombos) {
    // Names are added in table order because a combo's selection index is used directly as the
    // modifier or key index. Sorted entries would make a choice stand for a different key.
    for (const auto& modifier : HotKeyModifierTable) {
      SendDlgItemMessageW(dialog, combos.ModifierCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(modifier.Name));
    }
    for (const auto& key : HotKeyKeyTable) {
      SendDlgItemMessageW(dialog, combos.KeyCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key.Name));
    }
  }
}

// Serves both radio buttons. The two check boxes are available only with low-level recording;
// disabling them keeps their check marks, so ChosenOptions still saves their state.
void Radobtn_lowClick(HWND dialog) {
  const bool low = Checked(dialog, IDC_RADOBTN_LOW);
  EnableWindow(GetDlgItem(dialog, IDC_CB_YOBUN), low);
  EnableWindow(GetDlgItem(dialog, IDC_CB_SOUTAIM), low);
}

void ShowOptions(HWND dialog, const TShellOptions& options) {
  Check(dialog, IDC_RADOBTN_HIGH, options.HighLevelRecording);
  Check(dialog, IDC_RADOBTN_LOW, !options.HighLevelRecording);
  Check(dialog, IDC_CHKBX_C2C, options.CopyToClipboard);
  Check(dialog, IDC_CB_YOBUN, options.NoExtraMoves);
  Check(dialog, IDC_CB_SOUTAIM, options.MouseRelative);
  for (const auto& combos : kCombos) {
    const THotKeyChoice choice = options.*combos.Field;
    SendDlgItemMessageW(dialog, combos.ModifierCombo, CB_SETCURSEL, static_cast<WPARAM>(choice.ModifierIndex), 0);
    SendDlgItemMessageW(dialog, combos.KeyCombo, CB_SETCURSEL, static_cast<WPARAM>(choice.KeyIndex), 0);
  }
}

TShellOptions ChosenOptions(HWND dialog) {
  TShellOptions options;
  options.HighLevelRecording = Checked(dialog, IDC_RADOBTN_HIGH);
  options.CopyToClipboard = Checked(dialog, IDC_CHKBX_C2C);
  options.NoExtraMoves = Checked(dialog, IDC_CB_YOBUN);
  options.MouseRelative = Checked(dialog, IDC_CB_SOUTAIM);
  for (const auto& combos : kCombos) {
    // The key index comes first here, while RegisterHotKeyId takes the modifier first. Both are
    // plain indexes, so a swap would be easy to miss.
    options.*combos.Field = THotKeyChoice{Selection(dialog, combos.KeyCombo), Selection(dialog, combos.ModifierCombo)};
  }
  return options;
}

INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer; this is why WM_DESTROY tests it before use.
  auto* main = reinterpret_cast<TUMain_trova*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      main = reinterpret_cast<TUMain_trova*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      main->OptionsDialog = dialog;
      // The combos must be filled before ShowOptions selects in them, since an index cannot be
      // selected in an empty list. Setting the radio buttons from code sends no click, so the
      // check boxes are then enabled or disabled by a direct call.
      FormCreate(dialog);
      ShowOptions(dialog, LoadOptionsAndHotKeys(*main));
      Radobtn_lowClick(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_RADOBTN_LOW:
        case IDC_RADOBTN_HIGH:
          Radobtn_lowClick(dialog);
          return TRUE;
        case IDOK:
          // Written first, because the next call reads the options back to register the hotkeys.
          WriteShellOptions(ChosenOptions(dialog));
          LoadOptionsAndHotKeys(*main);
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      if (main != nullptr) main->OptionsDialog = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// The stop hotkey is only remembered in main here, while play, record and tray are registered at
// once. Registration results are not looked at, so one refused key does not keep the others from
// being tried.
TShellOptions LoadOptionsAndHotKeys(TUMain_trova& main, const std::wstring& file) {
  const TShellOptions options = ReadShellOptions(file);
  main.StopKeyIndex = options.Stop.KeyIndex;
  main.StopKeyModifier = options.Stop.ModifierIndex;
  main.RegisterHotKeyId(HK_PLAY, options.Play.ModifierIndex, options.Play.KeyIndex);
  main.RegisterHotKeyId(HK_REC, options.Rec.ModifierIndex, options.Rec.KeyIndex);
  main.RegisterHotKeyId(HK_TRAY, options.Tray.ModifierIndex, options.Tray.KeyIndex);
  return options;
}

void ShowOptionsDialog(TUMain_trova& main) {
  // The pointer to main reaches the dialog procedure as the lParam of WM_INITDIALOG. The call
  // returns only after the dialog has closed.
  ShowModalDialog(main, main.Handle(), L"TFSETSET", &OptionsDialogProc, reinterpret_cast<LPARAM>(&main));
}

}  // namespace trova

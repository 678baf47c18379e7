/*
 * Runs two nested modal dialogs: a list with one button per launch entry and the launch hotkey,
 * and an editor for the entry whose button was pressed. Both generate their 35 rows at run time
 * inside a scroll box and recognise a row by its control id minus a base. The editor loads its
 * entry when it opens and passes it to WriteLaunchEntry on OK, after which the list reads its
 * titles again. The hotkey is stored by the list's own OK, which also rebuilds the menus. Both
 * dialogs keep the pointer they were started with in DWLP_USER.
 */
#include "trova/shell/launch_dialogs.h"

#include <windows.h>

#include <string>

#include "trova/common/ini.h"
#include "trova/common/paths.h"
#include "trova/shell/command_file_choice.h"
#include "trova/shell/dialog_text.h"
#include "trova/shell/hotkey_tables.h"
#include "trova/shell/launch_menu.h"
#include "trova/shell/main_window.h"
#include "trova/shell/modal_dialog.h"
#include "trova/shell/scroll_box.h"
#include "trova/shell/shell_resource_ids.h"

namespace trova {

namespace {

// Control ids of the generated rows: base + row (0..34).
constexpr int kListLabelBase = 24000;
// The bases lie at least 100 apart, so 35 rows cannot run into the next range: these buttons are
// 24100 to 24134.
constexpr int kListButtonBase = 24100;
constexpr int kChildLabelBase = 25000;
constexpr int kChildTitleBase = 25100;
constexpr int kChildCommandBase = 25200;
constexpr int kChildFileBase = 25300;
// Index 35 of the editor's arrays: the single-entry set.
constexpr int kSingleEntry = kLaunchEntries;

// The scroll box widened (in pixels) to hold rows `rowsWidth` wide beside its scroll bar.
void FitScrollBox(HWND box, int rowsWidth) {
  RECT r{};
  GetWindowRect(box, &r);
  MapWindowPoints(nullptr, GetParent(box), reinterpret_cast<POINT*>(&r), 2);
  RECT client{};
  GetClientRect(box, &client);
  // What the window has beyond its client area. A box 250 wide with a client width of 246 has a
  // frame of 4; rows of 240 and a 17 pixel scroll bar then make it 261 wide. The height is kept.
  const int frame = (r.right - r.left) - client.right;
  SetWindowPos(box, nullptr, 0, 0, rowsWidth + GetSystemMetrics(SM_CXVSCROLL) + frame, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- the entry editor

struct TEntryEditor {
  // Borrowed. The struct itself lives on the stack of EditEntry while the editor is open, and the
  // dialog holds a mere pointer to it.
  TUMain_trova* Main = nullptr;
  int32_t EntryIndex = 0;  // 0..34
};

// Index 0 to 34 is a child row inside the scroll box, 35 the single pair placed directly on the
// dialog. CommandEdit follows the same rule, so callers can loop over both sets. Null before
// CreateChildRows has made the rows.
HWND TitleEdit(HWND dialog, int index) {
  return index == kSingleEntry ? GetDlgItem(dialog, IDC_RMK_SC_EDIT1)
                               : GetDlgItem(GetDlgItem(dialog, IDC_RMK_SCROLLBOX), kChildTitleBase + index);
}
HWND CommandEdit(HWND dialog, int index) {
  return index == kSingleEntry ? GetDlgItem(dialog, IDC_RMK_SC_EDIT2)
                               : GetDlgItem(GetDlgItem(dialog, IDC_RMK_SCROLLBOX), kChildCommandBase + index);
}

void CreateChildRows(HWND dialog) {
  const HWND box = GetDlgItem(dialog, IDC_RMK_SCROLLBOX);
  for (int i = 0; i < kLaunchEntries; ++i) {
    // Rows are 22 pixels apart; for row 3 the label starts at y 74 and the edits at 70.
    const std::wstring label = std::wstring(1, LaunchLabel(i)) + L".";
    MakeRowControl(box, L"STATIC", label.c_str(), SS_NOPREFIX, 4, 22 * i + 8, 10, 13, kChildLabelBase + i);
    MakeRowControl(box, L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 18, 22 * i + 4, 137, 21,
                   kChildTitleBase + i);
    MakeRowControl(box, L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 162, 22 * i + 4, 185, 21,
                   kChildCommandBase + i);
    MakeRowControl(box, L"BUTTON", L"...", BS_PUSHBUTTON, 348, 22 * i + 5, 20, 20, kChildFileBase + i);
  }
  // The file buttons end at 348 + 20 = 368, which leaves 4 pixels of margin.
  FitScrollBox(box, 372);
  // The content height is 22 * 35 + 8 = 778, and 22 is the distance between rows.
  SetScrollBoxRange(box, 22 * kLaunchEntries + 8, 22);
}

void EditorCaptions(HWND dialog) {
  if (JapaneseUi) {
    SetWindowTextW(dialog, L"スクリプト設定");
    const struct {
      int Id;
      const wchar_t* Text;
    } captions[] = {{IDC_RMK_RB_NASI, L"設定なし(&N)"}, {IDC_RMK_RB_SCRPT, L"スクリプトファイル(&F)"},
                    {IDC_RMK_RB_KAISOU, L"階層化(&S)"}, {IDC_RMK_LBL_K10, L"階層名"},
                    {IDC_RMK_LBL_S1, L"タイトル"},      {IDC_RMK_LBL_S2, L"スクリプト"},
                    {IDC_RMK_CHKPROCS, L"別プロセスで実行(&P)"}};
    // Has to come before the copies below, which read the labels back from the dialog and so pick
    // up the translated text.
    for (const auto& c : captions) SetDlgItemTextW(dialog, c.Id, c.Text);
  }
  // The child table's headings are the single entry's labels.
  SetDlgItemTextW(dialog, IDC_RMK_LBL_K11, WindowText(GetDlgItem(dialog, IDC_RMK_LBL_S1)).c_str());
  SetDlgItemTextW(dialog, IDC_RMK_LBL_K12, WindowText(GetDlgItem(dialog, IDC_RMK_LBL_S2)).c_str());
}

// The kind rule: only the fields of the chosen kind can be edited (tag 0 none, 1 script,
// 2 folder); the separate-process box always can.
void RB_nasiClick(HWND dialog, int tag) {
  const HWND box = GetDlgItem(dialog, IDC_RMK_SCROLLBOX);
  const auto enableRows = [&](bool on) {
    for (int i = 0; i < kLaunchEntries; ++i) {
      for (const int base : {kChildLabelBase, kChildTitleBase, kChildCommandBase, kChildFileBase})
        EnableWindow(GetDlgItem(box, base + i), on);
    }
  };
  const auto enable = [&](std::initializer_list<int> ids, bool on) {
    for (const int id : ids) EnableWindow(GetDlgItem(dialog, id), on);
  };
  // Everything that depends on the kind is switched off first, so a change from folder to script
  // leaves no folder field editable. The two branches below then switch on their own fields.
  enableRows(false);
  enable({IDC_RMK_SC_EDIT1, IDC_RMK_SC_EDIT2, IDC_RMK_SC_SBTN, IDC_RMK_LBL_S1, IDC_RMK_LBL_S2, IDC_RMK_LBL_K10,
          IDC_RMK_LBL_K11, IDC_RMK_LBL_K12, IDC_RMK_KAISOMEI},
         false);
  if (tag == 0) return;
  if (tag == 1) {
    enable({IDC_RMK_SC_EDIT1, IDC_RMK_SC_EDIT2, IDC_RMK_SC_SBTN, IDC_RMK_LBL_S1, IDC_RMK_LBL_S2}, true);
    return;
  }
  enableRows(true);
  enable({IDC_RMK_LBL_K10, IDC_RMK_LBL_K11, IDC_RMK_LBL_K12, IDC_RMK_KAISOMEI}, true);
}

// Indexed by the kind's tag, in the order none, script, folder.
constexpr int kKindButtons[] = {IDC_RMK_RB_NASI, IDC_RMK_RB_SCRPT, IDC_RMK_RB_KAISOU};

void EditorFormShow(HWND dialog, const TEntryEditor& e) {
  // Stored entries count from 1 and rows from 0, so row 0 edits entry 1; EditorSave uses the same
  // shift.
  const TLaunchEntry entry = ReadLaunchEntry(e.EntryIndex + 1);
  SetDlgItemTextW(dialog, IDC_RMK_KAISOMEI, L"");
  // Runs up to and including kSingleEntry, so the single pair is emptied along with the child
  // rows.
  for (int i = 0; i <= kSingleEntry; ++i) {
    SetWindowTextW(TitleEdit(dialog, i), L"");
    SetWindowTextW(CommandEdit(dialog, i), L"");
  }
  // An unset entry leaves the box as the dialog was created with it.
  if (entry.Kind != TLaunchEntryKind::None) {
    CheckDlgButton(dialog, IDC_RMK_CHKPROCS, entry.Separate ? BST_CHECKED : BST_UNCHECKED);
  }
  if (entry.Kind == TLaunchEntryKind::Folder) {
    SetDlgItemTextW(dialog, IDC_RMK_KAISOMEI, entry.Title.c_str());
    for (int i = 0; i < kLaunchEntries; ++i) {
      SetWindowTextW(TitleEdit(dialog, i), entry.ChildTitles[static_cast<size_t>(i)].c_str());
      SetTextCaretAtEnd(CommandEdit(dialog, i), entry.ChildCommands[static_cast<size_t>(i)]);
    }
  } else if (entry.Kind == TLaunchEntryKind::Script) {
    SetWindowTextW(TitleEdit(dialog, kSingleEntry), entry.Title.c_str());
    SetTextCaretAtEnd(CommandEdit(dialog, kSingleEntry), entry.Command);
  }
  // The enum value serves as index into kKindButtons and as tag for RB_nasiClick, so None, Script
  // and Folder must stay 0, 1 and 2.
  const int tag = static_cast<int>(entry.Kind);
  CheckRadioButton(dialog, IDC_RMK_RB_NASI, IDC_RMK_RB_KAISOU, kKindButtons[tag]);
  // CheckRadioButton sends no click notification, so the enabling is done here by a direct call.
  RB_nasiClick(dialog, tag);
}

TLaunchEntryKind ChosenKind(HWND dialog) {
  // With neither of these two checked the result is None, which covers the first button as well as
  // no selection.
  if (IsDlgButtonChecked(dialog, IDC_RMK_RB_SCRPT) == BST_CHECKED) return TLaunchEntryKind::Script;
  if (IsDlgButtonChecked(dialog, IDC_RMK_RB_KAISOU) == BST_CHECKED) return TLaunchEntryKind::Folder;
  return TLaunchEntryKind::None;
}

// Saves the entry; the trimmed texts go back into the edits.
void EditorSave(HWND dialog, const TEntryEditor& e) {
  TLaunchEntry entry;
  entry.Kind = ChosenKind(dialog);
  entry.Separate = IsDlgButtonChecked(dialog, IDC_RMK_CHKPROCS) == BST_CHECKED;
  // Texts are collected for the chosen kind alone: a script title typed before switching to folder
  // does not reach the entry, and kind None carries no texts.
  if (entry.Kind == TLaunchEntryKind::Script) {
    entry.Title = WindowText(TitleEdit(dialog, kSingleEntry));
    entry.Command = WindowText(CommandEdit(dialog, kSingleEntry));
  } else if (entry.Kind == TLaunchEntryKind::Folder) {
    entry.Title = WindowText(GetDlgItem(dialog, IDC_RMK_KAISOMEI));
    for (int i = 0; i < kLaunchEntries; ++i) {
      entry.ChildTitles[static_cast<size_t>(i)] = WindowText(TitleEdit(dialog, i));
      entry.ChildCommands[static_cast<size_t>(i)] = WindowText(CommandEdit(dialog, i));
    }
  }
  WriteLaunchEntry(e.EntryIndex + 1, entry);
  if (entry.Kind == TLaunchEntryKind::Folder) {
    SetDlgItemTextW(dialog, IDC_RMK_KAISOMEI, entry.Title.c_str());
    for (int i = 0; i < kLaunchEntries; ++i) {
      SetWindowTextW(TitleEdit(dialog, i), entry.ChildTitles[static_cast<size_t>(i)].c_str());
      SetWindowTextW(CommandEdit(dialog, i), entry.ChildCommands[static_cast<size_t>(i)].c_str());
    }
  }
}

// SpeedButton1Click: the chosen file (with its run count) into command edit `index`.
void ChooseEntryFile(HWND dialog, const TEntryEditor& e, int index) {
  const std::wstring text = ChooseCommandFile(*e.Main, dialog);
  // An empty result leaves the command that is already in the edit.
  if (!text.empty()) SetTextCaretAtEnd(CommandEdit(dialog, index), text);
}

INT_PTR CALLBACK EntryEditorProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer; messages can arrive before that, hence the
  // null test under WM_COMMAND.
  const auto* e = reinterpret_cast<const TEntryEditor*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      e = reinterpret_cast<const TEntryEditor*>(lParam);
      // The rows must exist before EditorFormShow fills them and enables or disables them.
      CreateChildRows(dialog);
      EditorCaptions(dialog);
      EditorFormShow(dialog, *e);
      return TRUE;
    case WM_COMMAND: {
      // Lets button clicks through and drops other notifications, such as the change messages the
      // edits send while they are being filled.
      if (e == nullptr || HIWORD(wParam) != BN_CLICKED) return FALSE;
      const int id = LOWORD(wParam);
      // The id gives the row: 25305 is the file button of row 5, whose path goes into command edit
      // 5.
      if (id >= kChildFileBase && id < kChildFileBase + kLaunchEntries) {
        ChooseEntryFile(dialog, *e, id - kChildFileBase);
      } else if (id == IDC_RMK_SC_SBTN) {
        ChooseEntryFile(dialog, *e, kSingleEntry);
      } else if (id == IDC_RMK_RB_NASI || id == IDC_RMK_RB_SCRPT || id == IDC_RMK_RB_KAISOU) {
        // Relies on the three radio ids being consecutive in the order none, script, folder, which
        // gives tags 0, 1 and 2.
        RB_nasiClick(dialog, id - IDC_RMK_RB_NASI);
      } else if (id == IDOK) {
        EditorSave(dialog, *e);
        EndDialog(dialog, IDOK);
      } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// --- the launch list

void CreateEntryRows(HWND dialog) {
  const HWND box = GetDlgItem(dialog, IDC_MIGI_SCROLLBOX);
  for (int i = 0; i < kLaunchEntries; ++i) {
    // The label's accelerator focuses the row's button, the next control in tab order.
    const std::wstring label = L"&" + std::wstring(1, LaunchLabel(i)) + L".";
    MakeRowControl(box, L"STATIC", label.c_str(), 0, 16, 25 * i + 16, 10, 13, kListLabelBase + i);
    // Rows are 25 pixels apart, with the button 6 above its label: row 2 has them at y 60 and 66.
    // The button must be made right after the label to stay next in tab order.
    MakeRowControl(box, L"BUTTON", L"", BS_PUSHBUTTON | WS_TABSTOP, 32, 25 * i + 10, 201, 23, kListButtonBase + i);
  }
  FitScrollBox(box, 240);
  // 25 * 35 + 16 = 891 pixels of content.
  SetScrollBoxRange(box, 25 * kLaunchEntries + 16, 25);
}

void ShowEntryTitles(HWND dialog) {
  const HWND box = GetDlgItem(dialog, IDC_MIGI_SCROLLBOX);
  const std::vector<std::wstring> titles = ReadLaunchTitles();
  for (int i = 0; i < kLaunchEntries; ++i) {
    // Indexed without a check, so ReadLaunchTitles has to return at least kLaunchEntries titles.
    SetDlgItemTextW(box, kListButtonBase + i, titles[static_cast<size_t>(i)].c_str());
  }
}

// Selects the stored launch hotkey and registers it.
void LoadLaunchHotKey(HWND dialog, TUMain_trova& main) {
  int32_t key = 0;
  int32_t modifier = 0;
  ReadLaunchHotKey(key, modifier);
  // Box 2 holds the keys and box 1 the modifiers. An index of -1, which SaveLaunchList writes for
  // no choice, clears the selection.
  SendDlgItemMessageW(dialog, IDC_MIGI_COMBOBOX2, CB_SETCURSEL, static_cast<WPARAM>(key), 0);
  SendDlgItemMessageW(dialog, IDC_MIGI_COMBOBOX1, CB_SETCURSEL, static_cast<WPARAM>(modifier), 0);
  main.LoadLaunchHotKey();
}

void ListFormCreate(HWND dialog) {
  if (JapaneseUi) SetWindowTextW(dialog, L"スクリプト登録");
  // Adding the names in table order makes a list position equal to its table index, which is what
  // gets stored. A combo box with the CBS_SORT style would break this.
  for (const auto& modifier : HotKeyModifierTable) {
    SendDlgItemMessageW(dialog, IDC_MIGI_COMBOBOX1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(modifier.Name));
  }
  for (const auto& key : HotKeyKeyTable) {
    SendDlgItemMessageW(dialog, IDC_MIGI_COMBOBOX2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key.Name));
  }
  CreateEntryRows(dialog);
}

// Button1Click: the entry editor of row `index`; the titles again after its OK.
void EditEntry(HWND dialog, TUMain_trova& main, int index) {
  TEntryEditor editor{&main, index};
  // `editor` stays valid for the whole call because the dialog is modal. After Cancel the titles
  // are unchanged, so they are not read again.
  if (ShowModalDialog(main, dialog, L"TFRMKAISO", &EntryEditorProc, reinterpret_cast<LPARAM>(&editor)) == IDOK) {
    ShowEntryTitles(dialog);
  }
}

// BitBtn1Click: the chosen hotkey ("-1" for no choice), then both menus again.
void SaveLaunchList(HWND dialog, TUMain_trova& main) {
  const auto selection = [&](int id) {
    // CB_GETCURSEL returns CB_ERR, which is -1, when nothing is selected.
    return std::to_wstring(static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0)));
  };
  // The key goes first, then the modifier, the order the tables' settings expect: F1 with CTRL is
  // stored as "1,0".
  WriteIniString(L"SET", L"LunchMenuHotKey", selection(IDC_MIGI_COMBOBOX2) + L"," + selection(IDC_MIGI_COMBOBOX1),
                 false);
  main.BuildLaunchMenus();
}

INT_PTR CALLBACK LaunchListProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* main = reinterpret_cast<TUMain_trova*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      main = reinterpret_cast<TUMain_trova*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      // Marks the list as open, which ShowLaunchList tests, until WM_DESTROY clears it.
      main->LaunchListDialog = dialog;
      ListFormCreate(dialog);
      LoadLaunchHotKey(dialog, *main);
      ShowEntryTitles(dialog);
      return TRUE;
    case WM_COMMAND: {
      if (main == nullptr || HIWORD(wParam) != BN_CLICKED) return FALSE;
      const int id = LOWORD(wParam);
      if (id >= kListButtonBase && id < kListButtonBase + kLaunchEntries) {
        EditEntry(dialog, *main, id - kListButtonBase);
      } else if (id == IDOK) {
        SaveLaunchList(dialog, *main);
        EndDialog(dialog, IDOK);
      } else if (id == IDCANCEL) {
        // Drops the hotkey choice alone: entries confirmed in the editor were already handed to
        // WriteLaunchEntry by the editor's own OK.
        EndDialog(dialog, IDCANCEL);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    case WM_DESTROY:
      // Cleared on destruction rather than in the button branches, so the list can be opened again
      // however it was closed.
      if (main != nullptr) main->LaunchListDialog = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void ShowLaunchList(TUMain_trova& main) {
  // A second request while the list is open does nothing.
  if (main.LaunchListDialog != nullptr) return;
  // Comes before the dialog, because a dialog whose template names an unregistered window class is
  // not created.
  RegisterScrollBoxClass(main.Instance());
  ShowModalDialog(main, main.Handle(), L"TFMIGIRUN", &LaunchListProc, reinterpret_cast<LPARAM>(&main));
}

}  // namespace trova

/*
 * Shows the schedule as a modal table and edits the condition of one row in a second modal dialog.
 * ShowScheduleTable hands a TScheduleTable to ScheduleTableProc, which creates the row controls,
 * fills them from the scheduler and lays them out again when the width changes. Conditions and
 * separate-process flags are changed directly in the scheduler's vectors, while commands stay in
 * the edit fields until SaveTable gathers both and writes them. Cancel reloads the schedule
 * instead. Each dialog keeps a pointer in DWLP_USER to state on its opener's stack.
 */
#include "trova/shell/schedule_dialogs.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>

#include "trova/common/app_messages.h"
#include "trova/common/paths.h"
#include "trova/common/strconv.h"
#include "trova/common/textfile.h"
#include "trova/shell/command_file_choice.h"
#include "trova/shell/dialog_text.h"
#include "trova/shell/condition_editor.h"
#include "trova/shell/main_window.h"
#include "trova/shell/modal_dialog.h"
#include "trova/shell/schedule_clock.h"
#include "trova/shell/scroll_box.h"
#include "trova/shell/shell_resource_ids.h"

namespace trova {

namespace {

constexpr int kRowHeight = 26;
// Control ids of the generated rows: base + row.
constexpr int kNumberBase = 20000;
// The bases lie 1000 apart, so the id ranges stay separate for up to 1000 rows;
// ScheduleCountFromSetting stops at 400. The file button of row index 399 is 22399. The ids must
// also fit into 16 bits, as WM_COMMAND carries them in a LOWORD.
constexpr int kCommandBase = 21000;
constexpr int kFileBase = 22000;
constexpr int kConditionBase = 23000;
// The table's size, remembered while the program runs.
int g_tableWidth = 0;
// Set together with the width by RememberSize. ScheduleTableProc tests only the width, where 0
// means that no size has been stored yet.
int g_tableHeight = 0;

// State of one open table. It is filled in steps: ShowScheduleTable sets Main, and WM_INITDIALOG
// sets the two handles before anything else uses them. A null Rows tells WM_SIZE that there is
// nothing to lay out yet.
struct TScheduleTable {
  TUMain_trova* Main = nullptr;
  HWND Dialog = nullptr;
  HWND Rows = nullptr;
  int RowsWidth = -1;  // the width the rows were laid out for
};

// The rows at their places; the scroll range covers them all.
void CreateRows(TScheduleTable& t, int count) {
  const bool ja = JapaneseUi;
  // Hundreds of controls: drawn once, at the end.
  SendMessageW(t.Rows, WM_SETREDRAW, FALSE, 0);
  for (int i = 0; i < count; ++i) {
    // Numbers up to 99 are right-aligned with a blank as margin. From 100 on they are centred
    // without the blank, because the field is only 20 pixels wide.
    const std::wstring number = i < 99 ? std::to_wstring(i + 1) + L" " : std::to_wstring(i + 1);
    MakeRowControl(t.Rows, L"STATIC", number.c_str(), i < 99 ? SS_RIGHT : SS_CENTER, 2, kRowHeight * i + 7, 20, 17,
              kNumberBase + i);
    MakeRowControl(t.Rows, L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 22, kRowHeight * i + 4, 187, 20,
              kCommandBase + i);
    MakeRowControl(t.Rows, L"BUTTON", L"...", BS_PUSHBUTTON, 194, kRowHeight * i + 5, 20, 20, kFileBase + i);
    MakeRowControl(t.Rows, L"BUTTON", ja ? L"設定なし" : L"None", BS_PUSHBUTTON | WS_TABSTOP, 232, kRowHeight * i + 4,
              137, 22, kConditionBase + i);
  }
  // The range leaves a small margin at the end: for 40 rows it is 1046 pixels, while the last
  // condition button ends at 26 * 39 + 4 + 22 = 1040.
  SetScrollBoxRange(t.Rows, count * kRowHeight + 6, kRowHeight);
  SendMessageW(t.Rows, WM_SETREDRAW, TRUE, 0);
}

// Copies the scheduler's rows and options into the controls and overwrites what the fields hold.
// It therefore runs once, when the dialog opens; the condition editor later refreshes just the
// button of its own row, so commands not yet saved survive.
void ShowRows(const TScheduleTable& t) {
  const TScheduler& s = t.Main->Scheduler;
  SendMessageW(t.Rows, WM_SETREDRAW, FALSE, 0);
  for (int i = 0; i < s.ScheduleCount; ++i) {
    SetTextCaretAtEnd(GetDlgItem(t.Rows, kCommandBase + i), s.ScheduleScripts[static_cast<size_t>(i)]);
    SetDlgItemTextW(t.Rows, kConditionBase + i,
                    ConditionCaption(s.ScheduleConditions[static_cast<size_t>(i)], JapaneseUi).c_str());
  }
  SendMessageW(t.Rows, WM_SETREDRAW, TRUE, 0);
  // Nothing was painted while redrawing was off, so the whole box is marked for painting here.
  InvalidateRect(t.Rows, nullptr, TRUE);
  CheckDlgButton(t.Dialog, IDC_SKJ_CHKSUSPD, s.WakeUp ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(t.Dialog, IDC_SKJ_CHKB, s.ScheduleSound ? BST_CHECKED : BST_UNCHECKED);
}

// Rows below the headings, options and buttons below the rows; the rows' columns keep
// their share of the width.
void LayoutRows(const TScheduleTable& t, int w);

void FormResize(TScheduleTable& t) {
  RECT c{};
  GetClientRect(t.Dialog, &c);
  const int bottom = 64;
  // The strip of 64 pixels below belongs to the options and buttons. The minimum of 30 keeps the
  // height positive when the dialog is made very small.
  MoveWindow(t.Rows, 2, 20, c.right - 4, std::max<int>(30, c.bottom - 20 - bottom), TRUE);
  RECT rows{};
  // Measured after the move and inside the box, so a scroll bar does not count as room for the
  // columns.
  GetClientRect(t.Rows, &rows);
  const int w = rows.right;
  // The headings use their own shares of the same width, 20 and 74 percent, to stand over the
  // command and condition columns.
  SetWindowPos(GetDlgItem(t.Dialog, IDC_SKJ_LABEL11), nullptr, w * 20 / 100, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(GetDlgItem(t.Dialog, IDC_SKJ_LABEL22), nullptr, w * 74 / 100, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const int y = c.bottom - bottom + 6;
  SetWindowPos(GetDlgItem(t.Dialog, IDC_SKJ_CHKSUSPD), nullptr, 8, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(GetDlgItem(t.Dialog, IDC_SKJ_CHKB), nullptr, 8, y + 18, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(GetDlgItem(t.Dialog, IDOK), nullptr, c.right - 190, c.bottom - 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(GetDlgItem(t.Dialog, IDCANCEL), nullptr, c.right - 96, c.bottom - 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(GetDlgItem(t.Dialog, IDC_SKJ_PAINTBOX), nullptr, c.right - 14, c.bottom - 14, 14, 14, SWP_NOZORDER);
  UpdateScrollBoxPage(t.Rows);
  // The columns depend on the width alone, so a change of height ends here and spares moving
  // hundreds of controls. RowsWidth starts at -1, which no real width equals, so the first call
  // lays the rows out.
  if (w == t.RowsWidth) return;
  t.RowsWidth = w;
  LayoutRows(t, w);
}

// The rows' columns for the scroll box width `w`, moved together and drawn once.
void LayoutRows(const TScheduleTable& t, int w) {
  // Child windows are placed relative to the visible area, so the scroll position is subtracted
  // from each row's top. Without it a resize of a scrolled table would put the rows back at their
  // unscrolled places.
  const int position = ScrollBoxPosition(t.Rows);
  const int count = t.Main->Scheduler.ScheduleCount;
  SendMessageW(t.Rows, WM_SETREDRAW, FALSE, 0);
  // Room for the three controls of each row that move; the number label stays where CreateRows put
  // it.
  HDWP moves = BeginDeferWindowPos(count * 3);
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  for (int i = 0; i < count && moves != nullptr; ++i) {
    const int top = kRowHeight * i - position;
    // For w = 400 the field is 188 wide and ends at 210, the file button covers 212 to 232, and
    // the condition button covers 244 to 396.
    const int editWidth = w * 47 / 100;
    moves = DeferWindowPos(moves, GetDlgItem(t.Rows, kCommandBase + i), nullptr, 22, top + 4, editWidth, 20, flags);
    // DeferWindowPos may return another handle, which must be used from then on. Null means that
    // the whole batch is lost, and EndDeferWindowPos must not be called for it.
    if (moves == nullptr) break;
    moves = DeferWindowPos(moves, GetDlgItem(t.Rows, kFileBase + i), nullptr, 22 + editWidth + 2, top + 5, 20, 20, flags);
    if (moves == nullptr) break;
    moves = DeferWindowPos(moves, GetDlgItem(t.Rows, kConditionBase + i), nullptr, w * 61 / 100, top + 4,
                           w * 38 / 100, 22, flags);
  }
  if (moves != nullptr) EndDeferWindowPos(moves);
  SendMessageW(t.Rows, WM_SETREDRAW, TRUE, 0);
  // The children are included because they moved while painting was off.
  RedrawWindow(t.Rows, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// The corner box: four diagonal pairs of shadow and highlight lines.
void PaintBox1Paint(const DRAWITEMSTRUCT& item) {
  const int width = item.rcItem.right - item.rcItem.left;
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  const HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  const HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  const HGDIOBJ old = SelectObject(item.hDC, shadow);
  for (int i = 0; i < 4; ++i) {
    // The integer division comes first: for the box of 14 pixels the offsets are 0, 3, 6 and 9.
    // Each shadow line has its highlight one pixel further in.
    const int a = width / 4 * i;
    SelectObject(item.hDC, shadow);
    MoveToEx(item.hDC, width, a, nullptr);
    LineTo(item.hDC, a, width);
    SelectObject(item.hDC, light);
    MoveToEx(item.hDC, width, a + 1, nullptr);
    LineTo(item.hDC, a + 1, width);
  }
  // A pen must not be deleted while it is selected, so the previous one goes back first.
  SelectObject(item.hDC, old);
  DeleteObject(shadow);
  DeleteObject(light);
}

// Stores the outer size, frame included, because that is what SetWindowPos expects when the table
// opens again. It has to run while the dialog still exists, so the callers use it before
// EndDialog.
void RememberSize(HWND dialog) {
  RECT r{};
  GetWindowRect(dialog, &r);
  g_tableWidth = r.right - r.left;
  g_tableHeight = r.bottom - r.top;
}

// Joins the two places where edits live: commands come from the edit fields, conditions and
// separate-process flags from the scheduler, where ConditionOk stored them. A condition without a
// command does not stop the save; the rows are already written when the message appears.
void SaveTable(TScheduleTable& t) {
  TScheduler& s = t.Main->Scheduler;
  TScheduleFile file;
  file.WakeUp = IsDlgButtonChecked(t.Dialog, IDC_SKJ_CHKSUSPD) == BST_CHECKED;
  file.Sound = IsDlgButtonChecked(t.Dialog, IDC_SKJ_CHKB) == BST_CHECKED;
  file.Rows.resize(static_cast<size_t>(s.ScheduleCount));
  for (int i = 0; i < s.ScheduleCount; ++i) {
    const HWND edit = GetDlgItem(t.Rows, kCommandBase + i);
    // A command of blanks becomes empty here. With an empty condition beside it, WriteSchedule
    // then removes the row's keys.
    const std::wstring command = TrimText(WindowText(edit));
    SetWindowTextW(edit, command.c_str());
    file.Rows[static_cast<size_t>(i)] = {command, s.ScheduleConditions[static_cast<size_t>(i)],
                                         s.ScheduleSeparate[static_cast<size_t>(i)]};
  }
  WriteSchedule(file);
  const std::wstring warning = ScheduleSaveWarning(file.Rows, JapaneseUi);
  t.Main->LoadSchedule(true);
  if (!warning.empty()) MsgBox(t.Dialog, warning, MB_OK, L"Trova");
  RememberSize(t.Dialog);
}

void ShowConditionEditor(TScheduleTable& t, int row);

// Splits clicks by id range: subtracting the base gives the row. A chosen file changes only the
// edit field and reaches the settings with OK. An empty choice leaves the old command in place.
void TableCommand(TScheduleTable& t, int id) {
  if (id >= kFileBase && id < kFileBase + t.Main->Scheduler.ScheduleCount) {
    const std::wstring text = ChooseCommandFile(*t.Main, t.Dialog);
    if (text.empty()) return;
    SetTextCaretAtEnd(GetDlgItem(t.Rows, kCommandBase + id - kFileBase), text);
  } else if (id >= kConditionBase && id < kConditionBase + t.Main->Scheduler.ScheduleCount) {
    ShowConditionEditor(t, id - kConditionBase);
  } else if (id == IDOK) {
    SaveTable(t);
    EndDialog(t.Dialog, IDOK);
  } else if (id == IDCANCEL) {
    // Conditions the editor changed are taken back from the settings file.
    t.Main->LoadSchedule(false);
    RememberSize(t.Dialog);
    EndDialog(t.Dialog, IDCANCEL);
  }
}

// In the other language the captions of the dialog template stay as they are.
void TableCaptions(HWND dialog) {
  if (!JapaneseUi) return;
  SetWindowTextW(dialog, L"スケジュール設定");
  SetDlgItemTextW(dialog, IDC_SKJ_LABEL11, L"スクリプト");
  SetDlgItemTextW(dialog, IDC_SKJ_LABEL22, L"タイマー");
  SetDlgItemTextW(dialog, IDC_SKJ_CHKSUSPD, L"実行時に休止状態から復帰する(&S)");
  SetDlgItemTextW(dialog, IDC_SKJ_CHKB, L"実行時にBEEP音で知らせる(&B)");
}

INT_PTR CALLBACK ScheduleTableProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* t = reinterpret_cast<TScheduleTable*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      t = reinterpret_cast<TScheduleTable*>(lParam);
      // Stored before the size is set further down, because SetWindowPos sends WM_SIZE at once and
      // that message finds its table through this pointer.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      t->Dialog = dialog;
      t->Rows = GetDlgItem(dialog, IDC_SKJ_SCROLLBOX);
      TableCaptions(dialog);
      // The controls have to exist before ShowRows can fill them by id.
      CreateRows(*t, t->Main->Scheduler.ScheduleCount);
      t->Main->LoadSchedule(false);
      ShowRows(*t);
      // Only the size is restored; the position is left alone.
      if (g_tableWidth > 0) {
        SetWindowPos(dialog, nullptr, 0, 0, g_tableWidth, g_tableHeight, SWP_NOMOVE | SWP_NOZORDER);
      }
      // Called directly, as a first opening has no remembered size and so no resize from above.
      // When one did happen, the unchanged width makes this call cheap.
      FormResize(*t);
      return TRUE;
    case WM_SIZE:
      // Messages that come before WM_INITDIALOG find no table and are passed over.
      if (t != nullptr && t->Rows != nullptr) FormResize(*t);
      return TRUE;
    case WM_DRAWITEM:
      if (wParam == IDC_SKJ_PAINTBOX) {
        PaintBox1Paint(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND:
      // Drops notifications such as changes in the edit fields. Enter and Escape arrive as IDOK
      // and IDCANCEL with a zero high word, which equals BN_CLICKED, and so get through.
      if (t == nullptr || HIWORD(wParam) != BN_CLICKED) return FALSE;
      TableCommand(*t, LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

// --- the condition editor

struct TConditionDialog {
  TUMain_trova* Main = nullptr;
  // Counted from 0, as an index into the scheduler's vectors; the dialog shows it plus one.
  int Row = 0;
};

// Indexed by TConditionEditorKind in ConditionFormShow and turned back into it by SelectedKind, so
// the order here must follow the values of that enumeration.
constexpr int kKindButtons[] = {IDC_TIM_RB1, IDC_TIM_RB2, IDC_TIM_RB3, IDC_TIM_RB4,
                                IDC_TIM_RB5, IDC_TIM_RB6, IDC_TIM_RB7};

// Returns None also when no button is checked, so callers always get a valid kind.
TConditionEditorKind SelectedKind(HWND dialog) {
  for (size_t i = 0; i < std::size(kKindButtons); ++i) {
    if (IsDlgButtonChecked(dialog, kKindButtons[i]) == BST_CHECKED) return static_cast<TConditionEditorKind>(i);
  }
  return TConditionEditorKind::None;
}

void Enable(HWND dialog, std::initializer_list<int> ids, bool on) {
  for (const int id : ids) EnableWindow(GetDlgItem(dialog, id), on);
}

// Only the fields of the chosen kind can be edited.
void RB1Click(HWND dialog) {
  // Everything is switched off first, then the chosen kind gets its own fields back. A kind
  // without a case below has no fields, and all of them stay disabled.
  Enable(dialog,
         {IDC_TIM_CBOX1, IDC_TIM_CBOX2, IDC_TIM_CBOX3, IDC_TIM_SPINE1, IDC_TIM_SPINE2, IDC_TIM_UPDOWN1, IDC_TIM_UPDOWN2,
          IDC_TIM_LABEL1, IDC_TIM_LABEL2, IDC_TIM_EDIT1, IDC_TIM_SPINE3, IDC_TIM_SPINE4, IDC_TIM_UPDOWN3,
          IDC_TIM_UPDOWN4, IDC_TIM_LABEL3, IDC_TIM_LABEL4, IDC_TIM_EDIT2, IDC_TIM_EDIT3, IDC_TIM_LABEL5,
          IDC_TIM_LABEL6, IDC_TIM_DATE},
         false);
  switch (SelectedKind(dialog)) {
    case TConditionEditorKind::Interval:
      Enable(dialog, {IDC_TIM_CBOX1}, true);
      break;
    case TConditionEditorKind::TimeOfDay:
      Enable(dialog, {IDC_TIM_CBOX2, IDC_TIM_SPINE1, IDC_TIM_SPINE2, IDC_TIM_UPDOWN1, IDC_TIM_UPDOWN2,
                      IDC_TIM_LABEL1, IDC_TIM_LABEL2}, true);
      // The third list only when a period offers items.
      Enable(dialog, {IDC_TIM_CBOX3}, SendDlgItemMessageW(dialog, IDC_TIM_CBOX3, CB_GETCOUNT, 0, 0) > 0);
      break;
    case TConditionEditorKind::Expression:
      Enable(dialog, {IDC_TIM_EDIT1}, true);
      break;
    case TConditionEditorKind::Once:
      Enable(dialog, {IDC_TIM_SPINE3, IDC_TIM_SPINE4, IDC_TIM_UPDOWN3, IDC_TIM_UPDOWN4, IDC_TIM_LABEL3,
                      IDC_TIM_LABEL4, IDC_TIM_DATE}, true);
      break;
    case TConditionEditorKind::Window:
      Enable(dialog, {IDC_TIM_EDIT2, IDC_TIM_EDIT3, IDC_TIM_LABEL5, IDC_TIM_LABEL6}, true);
      break;
    default:
      break;
  }
}

// Replaces the list and selects its first item; an empty list is left without a selection. The
// copy into a wstring supplies the final null that a string view does not promise, and it lives
// until the message has been handled.
void FillCombo(HWND dialog, int id, const auto& items) {
  SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
  for (const auto& item : items) {
    SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::wstring(item).c_str()));
  }
  if (!items.empty()) SendDlgItemMessageW(dialog, id, CB_SETCURSEL, 0, 0);
}

// Refills the third list to suit the chosen period. A selection set by the program sends no
// CBN_SELCHANGE, so ConditionFormShow has to call this itself after choosing the period.
void CBox2Change(HWND dialog) {
  const auto period = static_cast<int32_t>(SendDlgItemMessageW(dialog, IDC_TIM_CBOX2, CB_GETCURSEL, 0, 0));
  const std::vector<std::wstring> items = PeriodItems(period, ScheduleNamesFor(JapaneseUi));
  FillCombo(dialog, IDC_TIM_CBOX3, items);
  EnableWindow(GetDlgItem(dialog, IDC_TIM_CBOX3), !items.empty());
}

// The -1 makes the search cover the whole list from its top. CB_SELECTSTRING compares beginnings
// without regard to case, and a text that is not found leaves the selection unchanged.
void SelectText(HWND dialog, int id, const std::wstring& text) {
  SendDlgItemMessageW(dialog, id, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
}

void SetNumber(HWND dialog, int updown, int value) { SendDlgItemMessageW(dialog, updown, UDM_SETPOS32, 0, value); }
int GetNumber(HWND dialog, int updown) {
  return static_cast<int>(SendDlgItemMessageW(dialog, updown, UDM_GETPOS32, 0, 0));
}

void ConditionCaptions(HWND dialog) {
  if (!JapaneseUi) return;
  SetWindowTextW(dialog, L"タイマー設定");
  const struct {
    int Id;
    const wchar_t* Text;
  } captions[] = {{IDC_TIM_RB1, L"設定なし(&N)"},        {IDC_TIM_RB2, L"Trova起動時(&U)"},
                  {IDC_TIM_RB3, L"インターバル(&I)"},    {IDC_TIM_RB4, L"時間指定(&T)"},
                  {IDC_TIM_LABEL1, L"時"},               {IDC_TIM_LABEL3, L"時"},
                  {IDC_TIM_LABEL2, L"分"},               {IDC_TIM_LABEL4, L"分"},
                  {IDC_TIM_RB5, L"式による設定(&E)"},    {IDC_TIM_RB6, L"一回だけ実行(&S)"},
                  {IDC_TIM_RB7, L"指定Windowが現れた時(&W)"}, {IDC_TIM_CHKPROCS, L"別プロセスで実行(&P)"}};
  for (const auto& c : captions) SetDlgItemTextW(dialog, c.Id, c.Text);
}

// Prepares lists and ranges first, then enters the stored condition as split up by
// ReadConditionFields. RB1Click comes last because it reads the checked button and the item count
// of the third list.
void ConditionFormShow(HWND dialog, const TConditionDialog& c) {
  const TScheduleNames& names = ScheduleNamesFor(JapaneseUi);
  ConditionCaptions(dialog);
  FillCombo(dialog, IDC_TIM_CBOX1, names.Intervals);
  FillCombo(dialog, IDC_TIM_CBOX2, names.Periods);
  EnableWindow(GetDlgItem(dialog, IDC_TIM_CBOX3), FALSE);
  // The ranges are set before SetNumber is used below, because an up-down control keeps its
  // position within its range. Hours run from 0 to 23, minutes from 0 to 59.
  for (const int updown : {IDC_TIM_UPDOWN1, IDC_TIM_UPDOWN3}) SendDlgItemMessageW(dialog, updown, UDM_SETRANGE32, 0, 23);
  for (const int updown : {IDC_TIM_UPDOWN2, IDC_TIM_UPDOWN4}) SendDlgItemMessageW(dialog, updown, UDM_SETRANGE32, 0, 59);
  SetDlgItemTextW(dialog, IDC_TIM_LBLNO, (L"No. " + std::to_wstring(c.Row + 1)).c_str());
  SYSTEMTIME today{};
  GetLocalTime(&today);
  // With the time cleared the lower limit is the start of today, so today itself can be chosen.
  // GDTR_MIN sets no upper limit, and the second array element is ignored.
  today.wHour = today.wMinute = today.wSecond = today.wMilliseconds = 0;
  SYSTEMTIME range[2] = {today, {}};
  SendDlgItemMessageW(dialog, IDC_TIM_DATE, DTM_SETRANGE, GDTR_MIN, reinterpret_cast<LPARAM>(range));
  const TScheduler& s = c.Main->Scheduler;
  CheckDlgButton(dialog, IDC_TIM_CHKPROCS, s.ScheduleSeparate[static_cast<size_t>(c.Row)] ? BST_CHECKED : BST_UNCHECKED);
  const TConditionFields f = ReadConditionFields(s.ScheduleConditions[static_cast<size_t>(c.Row)], names);
  CheckRadioButton(dialog, IDC_TIM_RB1, IDC_TIM_RB7, kKindButtons[static_cast<size_t>(f.Kind)]);
  SendDlgItemMessageW(dialog, IDC_TIM_CBOX1, CB_SETCURSEL, static_cast<WPARAM>(f.IntervalIndex), 0);
  SetNumber(dialog, IDC_TIM_UPDOWN1, f.Hour);
  SetNumber(dialog, IDC_TIM_UPDOWN2, f.Minute);
  // For the other kinds the third list stays empty, and so disabled, until the user changes the
  // period.
  if (f.Kind == TConditionEditorKind::TimeOfDay) {
    SendDlgItemMessageW(dialog, IDC_TIM_CBOX2, CB_SETCURSEL, static_cast<WPARAM>(f.PeriodIndex), 0);
    CBox2Change(dialog);
    SelectText(dialog, IDC_TIM_CBOX3, f.PeriodItem);
  }
  // A year of 0 means that no date was read, and the date control then keeps its present value.
  if (f.Kind == TConditionEditorKind::Once && f.Year > 0) {
    SYSTEMTIME date{};
    date.wYear = static_cast<WORD>(f.Year);
    date.wMonth = static_cast<WORD>(f.Month);
    date.wDay = static_cast<WORD>(f.Day);
    SendDlgItemMessageW(dialog, IDC_TIM_DATE, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
  }
  SetNumber(dialog, IDC_TIM_UPDOWN3, f.OnceHour);
  SetNumber(dialog, IDC_TIM_UPDOWN4, f.OnceMinute);
  SetDlgItemTextW(dialog, IDC_TIM_EDIT1, f.Expression.c_str());
  SetDlgItemTextW(dialog, IDC_TIM_EDIT2, f.TitlePart.c_str());
  SetDlgItemTextW(dialog, IDC_TIM_EDIT3, f.ClassPart.c_str());
  if (JapaneseUi) {
    // TRUE keeps the hint visible while the empty field has the focus.
    SendDlgItemMessageW(dialog, IDC_TIM_EDIT1, EM_SETCUEBANNER, TRUE,
                        reinterpret_cast<LPARAM>(L"YY=年、MM=月、DD=日、WW=曜日、HＨ=時、NN=分、YMDNN=2000年からの経過分"));
  }
  RB1Click(dialog);
}

// Returns the selected item, or empty text without a selection. CB_GETLBTEXTLEN does not count the
// final null, so one more character is reserved and cut off afterwards: "Sun" needs 4, then
// shrinks to 3.
std::wstring ComboText(HWND dialog, int id) {
  const auto index = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
  if (index < 0) return {};
  const auto length = SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// Reads the fields of all kinds, the disabled ones too, and records the chosen kind beside them
// for BuildCondition.
TConditionFields ChosenFields(HWND dialog) {
  TConditionFields f;
  f.Kind = SelectedKind(dialog);
  f.IntervalIndex = static_cast<int32_t>(SendDlgItemMessageW(dialog, IDC_TIM_CBOX1, CB_GETCURSEL, 0, 0));
  f.Hour = GetNumber(dialog, IDC_TIM_UPDOWN1);
  f.Minute = GetNumber(dialog, IDC_TIM_UPDOWN2);
  f.PeriodIndex = static_cast<int32_t>(SendDlgItemMessageW(dialog, IDC_TIM_CBOX2, CB_GETCURSEL, 0, 0));
  // The first period, the daily one, has no item to choose.
  f.PeriodItem = f.PeriodIndex == 0 ? std::wstring() : ComboText(dialog, IDC_TIM_CBOX3);
  SYSTEMTIME date{};
  SendDlgItemMessageW(dialog, IDC_TIM_DATE, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date));
  f.Year = date.wYear;
  f.Month = date.wMonth;
  f.Day = date.wDay;
  f.OnceHour = GetNumber(dialog, IDC_TIM_UPDOWN3);
  f.OnceMinute = GetNumber(dialog, IDC_TIM_UPDOWN4);
  f.Expression = WindowText(GetDlgItem(dialog, IDC_TIM_EDIT1));
  f.TitlePart = WindowText(GetDlgItem(dialog, IDC_TIM_EDIT2));
  f.ClassPart = WindowText(GetDlgItem(dialog, IDC_TIM_EDIT3));
  return f;
}

// False when the editor stays open.
bool ConditionOk(HWND dialog, const TConditionDialog& c) {
  TConditionFields f = ChosenFields(dialog);
  std::wstring condition;
  std::wstring refusal;
  // A refusal is shown and leaves the scheduler unchanged, so the user can correct the entry.
  if (!BuildCondition(f, JapaneseUi, ScheduleNow(), condition, refusal)) {
    MsgBox(dialog, refusal, MB_OK, L"Trova");
    return false;
  }
  if (f.Kind == TConditionEditorKind::Expression) {
    // Puts the expression back in the form BuildCondition gave it, so that the field and the
    // preview agree.
    SetDlgItemTextW(dialog, IDC_TIM_EDIT1, condition.c_str());
    const HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const std::wstring preview = PreviewExpressionText(condition, JapaneseUi, ScheduleNow());
    // The wait cursor covers just the calculation and is taken back before the message box waits
    // for the user.
    SetCursor(old);
    MsgBox(dialog, preview, MB_OK, L"Trova");
  }
  TScheduler& s = c.Main->Scheduler;
  // Changes memory only. The file follows when the table is confirmed, while cancelling the table
  // reloads the schedule over this change.
  s.ScheduleConditions[static_cast<size_t>(c.Row)] = condition;
  s.ScheduleSeparate[static_cast<size_t>(c.Row)] = IsDlgButtonChecked(dialog, IDC_TIM_CHKPROCS) == BST_CHECKED;
  return true;
}

using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

// The help topic of the schedule, when the help file is there.
void ShowScheduleHelp() {
  const std::wstring chm = ExeDir + L"trova.chm";
  if (!FileExists(chm)) return;
  // Loaded once and kept for later calls. A failed load is remembered as well and not tried again.
  static HMODULE helpLibrary = LoadLibraryW(L"hhctrl.ocx");
  if (helpLibrary == nullptr) return;
  const auto htmlHelp = reinterpret_cast<HtmlHelpFunction>(
      reinterpret_cast<void*>(GetProcAddress(helpLibrary, "HtmlHelpW")));
  constexpr UINT kDisplayTopic = 0;
  const std::wstring topic = chm + L"::/_RESOURCE/schedule.htm#help_bookmk";
  if (htmlHelp != nullptr) htmlHelp(nullptr, topic.c_str(), kDisplayTopic, 0);
}

INT_PTR CALLBACK ConditionEditorProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* c = reinterpret_cast<TConditionDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      ConditionFormShow(dialog, *reinterpret_cast<TConditionDialog*>(lParam));
      return TRUE;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wParam itself, so they are masked off: 0xF182 still
      // compares equal to SC_CONTEXTHELP, 0xF180.
      if ((wParam & 0xFFF0) == SC_CONTEXTHELP) {
        ShowScheduleHelp();
        // A dialog procedure returns its result through this slot. Together with TRUE it marks the
        // command as handled, and the usual help pointer does not appear.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND:
      if (c == nullptr) return FALSE;
      switch (LOWORD(wParam)) {
        case IDC_TIM_RB1: case IDC_TIM_RB2: case IDC_TIM_RB3: case IDC_TIM_RB4:
        case IDC_TIM_RB5: case IDC_TIM_RB6: case IDC_TIM_RB7:
          // The kind buttons stand in several tab groups (each beside its fields), so
          // the system does not clear the others.
          CheckRadioButton(dialog, IDC_TIM_RB1, IDC_TIM_RB7, LOWORD(wParam));
          RB1Click(dialog);
          return TRUE;
        case IDC_TIM_CBOX2:
          if (HIWORD(wParam) == CBN_SELCHANGE) CBox2Change(dialog);
          return TRUE;
        case IDOK:
          // The dialog closes only after the condition was accepted and stored.
          if (ConditionOk(dialog, *c)) EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

void ShowConditionEditor(TScheduleTable& t, int row) {
  // Lives on the stack while the modal dialog runs, so the pointer given to the dialog stays
  // valid.
  TConditionDialog c{t.Main, row};
  if (ShowModalDialog(*t.Main, t.Dialog, L"TFTIMSETR", &ConditionEditorProc, reinterpret_cast<LPARAM>(&c)) != IDOK) {
    return;
  }
  // The caption is read back from the scheduler, where ConditionOk has just stored the condition.
  // After a cancel the button needs no change.
  SetDlgItemTextW(t.Rows, kConditionBase + row,
                  ConditionCaption(t.Main->Scheduler.ScheduleConditions[static_cast<size_t>(row)], JapaneseUi).c_str());
}

}  // namespace

// Looks at rows that have a condition but no command. An expired condition is cleared in the
// caller's vector and not mentioned; the others are listed one to a line. A single such row with
// "STARTS" gives "STARTS", an empty line and the closing sentence. Empty text means that there is
// nothing to report.
std::wstring ScheduleSaveWarning(std::vector<TScheduleRow>& rows, bool japanese) {
  std::wstring warning;
  for (TScheduleRow& row : rows) {
    if (!row.Script.empty() || row.Condition.empty()) continue;
    if (IsExpiredCondition(row.Condition)) {
      row.Condition.clear();
      continue;
    }
    warning += row.Condition + L"\r";
  }
  if (warning.empty()) return {};
  return warning + L"\r" + (japanese ? L"スクリプトの設定がない" : L"no setting of script.");
}

void ShowScheduleTable(TUMain_trova& main, HWND owner) {
  if (main.Scheduler.ScheduleCount <= 0) return;
  // The condition editor uses a date picker and up-down controls, whose window classes must be
  // registered before a dialog can create them.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_DATE_CLASSES | ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&controls);
  // Done before the table opens, as WM_INITDIALOG already looks for the scroll box.
  RegisterScrollBoxClass(main.Instance());
  TScheduleTable table;
  table.Main = &main;
  ShowModalDialog(main, owner, L"TFSKJYL", &ScheduleTableProc, reinterpret_cast<LPARAM>(&table));
}

}  // namespace trova

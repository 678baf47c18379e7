/*
 * Shows an imaging log of comma-separated lines as a table and keeps the daily file in step with
 * it. New lines are appended to the file and added as rows; a note rewrites the file's last line
 * and reloads the whole log. Every row carries an id in its lParam, which is its index in
 * rowColors_ and does not change when rows move, so colours, marking and sorting work by id and
 * not by position. After rows are added, the newest is coloured and the active sort applied again.
 * Closing only hides the window.
 */
#include "kavassist/settings_log/frm_log_file_viewer.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cwchar>
#include <memory>

#include "kavassist/forms/ansi_file.h"
#include "kavassist/forms/clock.h"
#include "kavassist/forms/twips.h"
#include "kavassist/settings_log/geometry.h"
#include "kavassist/settings_log/imaging_log.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/sound.h"
#include "kavassist/settings_log/value_forms.h"
#include "kavassist/settings_log/viewer_texts.h"

namespace kav::settings {
namespace {

constexpr wchar_t kCaption[] = L"KAV assist 撮影ログファイル参照  ";
constexpr COLORREF kNewestColor = RGB(255, 0, 0);
// Control ids: the list, the four buttons in their order, the message line.
constexpr int kListViewId = 100;
constexpr int kMessageId = 105;

struct Column {
  const wchar_t* header;
  int width;  // twips
  bool right;
};
constexpr Column kColumns[] = {
    {L"連番", 700, false},         {L"日付(JST)", 1400, false}, {L"時刻(JST)", 1400, false},
    {L"画像ファイル名", 2000, false}, {L"天体名", 2000, false},    {L"座標(J2000)", 2000, false},
    {L"露光時間", 700, true},       {L"詳細", 1000, false},      {L"UTC", 4000, false},
    {L"備考", 4000, false},
};
// The last column, 備考, is left out: its width is neither saved nor restored and starts at 4000
// twips at each load.
constexpr int kStoredColumns = 9;

// Keys count from one: column 0 gives "01" and column 8 gives "09".
std::wstring ColumnKey(int column) {
  wchar_t key[8];
  swprintf(key, 8, L"%02d", column + 1);
  return key;
}

std::wstring LogFolder() { return ProfileValue(L"LogPath"); }

// The pattern must take exactly one int, and the result must fit in 15 characters: 12 with "%04d:
// " gives "0012: ".
std::wstring Numbered(int number, const wchar_t* pattern) {
  wchar_t text[16];
  swprintf(text, 16, pattern, number);
  return text;
}

std::unique_ptr<frmLogFileViewer> g_viewer;

}  // namespace

frmLogFileViewer::frmLogFileViewer() = default;
frmLogFileViewer::~frmLogFileViewer() = default;

bool frmLogFileViewer::Load() {
  static HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  // The caption uses the clock's present day, whereas DailyPath goes by LogFileDate.
  const std::wstring caption = kCaption + DailyLogPath(LogFolder(), forms::TheClock().Now());
  if (!CreateForm(L"frmLogFileViewer", caption, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                  WS_EX_TOPMOST, 15720, 4425, nullptr, nullptr, black)) {
    return false;
  }
  const forms::Twips& t = forms::Twips::Screen();
  ListView1 = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL, t.X(120), t.Y(150),
                              t.X(13830), t.Y(2850), Handle(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListViewId)),
                              GetModuleHandleW(nullptr), nullptr);
  bool ok = ListView1 != nullptr;
  SendMessageW(ListView1, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  // The call stands before "&& ok", here and below, so that each control is still attempted after
  // an earlier one failed; the combined result is tested once at the end.
  ok = CreateButtons() && ok;
  ok = lblMessage.Create(Handle(), L"", {180, 3150, 9765, 255}, kMessageId) && ok;
  lblMessage.SetColors(GetSysColor(COLOR_HIGHLIGHTTEXT), RGB(0, 0, 0));
  // The working controls lie below the visible part of the window.
  ok = Frame1.Create(Handle(), L"", {210, 5010, 14385, 2805}, 0) && ok;
  // Frame1 has to exist by now, since this control and the four after it are created as its
  // children.
  ok = LogFileList.Create(Frame1.Handle(), {120, 240, 9000, 1500}, 0) && ok;
  ok = ImageFileList.Create(Frame1.Handle(), {120, 1800, 4000, 900}, 0) && ok;
  ok = lblImageCount.Create(Frame1.Handle(), L"", {4240, 1800, 2000, 255}, 0) && ok;
  ok = lblLogFileName.Create(Frame1.Handle(), L"", {9240, 240, 4000, 255}, 0) && ok;
  ok = lblLogFileData.Create(Frame1.Handle(), L"", {9240, 600, 4000, 255}, 0) && ok;
  if (!ok) return false;
  LogFileList.SetBackColor(RGB(173, 226, 174));
  // Setting this label's caption to a path is a request to load that log. Clearing it afterwards
  // lets the same path be requested again, and the empty test ends the change that the clearing
  // itself can raise.
  lblLogFileName.onChange = [this] {
    const std::wstring path = lblLogFileName.Caption();
    if (path.empty()) return;
    LogFileRead(path);
    lblLogFileName.SetCaption(L"");
  };
  CreateColumns();
  Layout();
  return true;
}

void frmLogFileViewer::CreateColumns() {
  const std::wstring& positions = Settings().PositionIniPath;
  // Key "01" speaks for the whole set: OnQueryUnload writes all nine widths together, so when it
  // is present the others are read without a test of their own.
  const bool stored = !GetIniValue(positions, L"frmLogFileViewer", L"01").empty();
  const forms::Twips& t = forms::Twips::Screen();
  for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = kColumns[c].right ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.pszText = const_cast<wchar_t*>(kColumns[c].header);
    int width = kColumns[c].width;
    if (stored && c < kStoredColumns) width = IntegerOf(GetIniValue(positions, L"frmLogFileViewer", ColumnKey(c)));
    column.cx = t.X(width);
    SendMessageW(ListView1, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
  }
}

bool frmLogFileViewer::OnQueryUnload() {
  SaveFormPosition(*this);
  const forms::Twips& t = forms::Twips::Screen();
  for (int c = 0; c < kStoredColumns; ++c) {
    const int pixels = static_cast<int>(SendMessageW(ListView1, LVM_GETCOLUMNWIDTH, c, 0));
    // Stored in twips, the unit CreateColumns reads back, so the widths carry over to a screen
    // with another pixel density.
    PutIniValue(Settings().PositionIniPath, L"frmLogFileViewer", ColumnKey(c), NumberForm(t.TwipsX(pixels)));
  }
  Hide();
  if (onClosed) onClosed();
  return false;  // the viewer stays loaded with its rows
}

bool frmLogFileViewer::OnMessage(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  if (message == WM_SIZE) {
    Layout();
    return false;
  }
  if (message != WM_NOTIFY) return false;
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header->hwndFrom != ListView1) return false;
  if (header->code == LVN_COLUMNCLICK) {
    SortByColumn(reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem);
    return true;
  }
  if (header->code == NM_CLICK) {
    const int item = reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem;
    // A click in the empty area below the rows arrives with item -1.
    if (item >= 0) MarkRow(item);
    return true;
  }
  if (header->code != NM_CUSTOMDRAW) return false;
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
  // The list sends the per-item stage only if this first stage asks for it; without this answer no
  // row would get its colour.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
    *result = CDRF_NOTIFYITEMDRAW;
    return true;
  }
  if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    // lItemlParam is the row id set in ListViewAddLine, so the colour is found whatever position
    // the row has been sorted to.
    const int id = static_cast<int>(draw->nmcd.lItemlParam);
    const COLORREF color = id >= 0 && id < static_cast<int>(rowColors_.size()) ? rowColors_[id] : CLR_DEFAULT;
    if (color != CLR_DEFAULT) draw->clrText = color;
    *result = CDRF_DODEFAULT;
    return true;
  }
  return false;
}

std::wstring frmLogFileViewer::DailyPath() const { return DailyLogPath(LogFolder(), LogFileDate); }

void frmLogFileViewer::Status(const std::wstring& line) {
  if (onStatus) onStatus(line);
}

void frmLogFileViewer::LogFileWrite(const std::wstring& line, const std::wstring& telescope) {
  const std::vector<std::wstring> fields = FieldsToWrite(line, telescope);
  const std::wstring written = JoinText(fields, L',');
  const std::wstring path = DailyPath();
  const size_t slash = path.rfind(L'\\');
  // This also makes missing parent folders. Its result is not needed, because a folder that could
  // not be made shows up as a failed append on the next line.
  if (slash != std::wstring::npos && slash > 0) SHCreateDirectoryExW(nullptr, path.substr(0, slash).c_str(), nullptr);
  if (!forms::AppendAnsiLines(path, {written})) Status(L"撮影ログに書き込めません: " + path);
  PlaySoundFile(Settings().SoundFiles[3]);
  LogFileList.AddItem(Numbered(LogFileList.ListCount() + 1, L"%04d: ") + written);
  LogFileList.SetListIndex(LogFileList.ListCount() - 1);
  // The order matters: ListViewAddLine gives the row its id and colour slot, MarkNewest colours
  // the highest id, and Resort then moves the row to its sorted place.
  ListViewAddLine(fields);
  MarkNewest();
  Resort();
}

void frmLogFileViewer::LogFileUpdate(const std::wstring& note) {
  const std::wstring path = DailyPath();
  std::vector<std::wstring> lines;
  // With no file for the day there is nothing to annotate, and none is created.
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES || !forms::ReadAnsiLines(path, &lines)) return;
  // An empty last line does not take the note; the file stays untouched.
  if (lines.empty() || lines.back().empty()) return;
  // Only the last line changes; the others keep their order. The new file replaces the log
  // in one step, so a failed write leaves the log as it was.
  lines.back() = WithNote(lines.back(), note);
  // The temporary file lies beside the log because MoveFileExW, without the flag that allows
  // copying, cannot move a file to another volume.
  const std::wstring temporary = path + L".tmp";
  if (!forms::WriteAnsiLines(temporary, lines) ||
      !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(temporary.c_str());
    Status(L"撮影ログに書き込めません: " + path);
    return;
  }
  // Reading the file back makes the table and the plain-text list show what was stored.
  LogFileRead(path);
}

void frmLogFileViewer::LogFileRead(const std::wstring& path) {
  // Rows, colours and the mark are cleared together. Ids start again at 0 for the new rows, so an
  // old colour or mark would land on an unrelated line.
  SendMessageW(ListView1, LVM_DELETEALLITEMS, 0, 0);
  rowColors_.clear();
  MarkedRowIndex = -1;
  std::vector<std::wstring> lines;
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES || !forms::ReadAnsiLines(path, &lines)) return;
  LogFileList.Clear();
  for (const std::wstring& line : lines) {
    // Empty lines get no number, so the numbers count shown entries and can differ from line
    // positions in the file.
    if (line.empty()) continue;
    std::vector<std::wstring> fields = SplitText(line, L',');
    // Field 5 is shown under 露光時間. A line with five fields or fewer is taken as it stands.
    if (fields.size() > 5) fields[5] = PadToWidth(fields[5], 6);
    LogFileList.AddItem(Numbered(LogFileList.ListCount() + 1, L"%04d: ") + JoinText(fields, L','));
    ListViewAddLine(fields);
  }
  if (LogFileList.ListCount() > 0) LogFileList.SetListIndex(LogFileList.ListCount() - 1);
  MarkNewest();  // a log read back shows its newest line in red too
  Resort();
}

void frmLogFileViewer::ListViewAddLine(const std::vector<std::wstring>& fields) {
  // Short lines are allowed: a field that is not there reads as empty text.
  auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::wstring(); };
  const int row = RowCount();
  std::wstring number = Numbered(row + 1, L"%04d");
  LVITEMW item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = row;
  item.pszText = number.data();
  // The id is the size before the push below, so the two must stay paired. The third row gets id 2
  // and the number "0003".
  item.lParam = static_cast<LPARAM>(rowColors_.size());
  SendMessageW(ListView1, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  rowColors_.push_back(CLR_DEFAULT);
  std::wstring condition;
  // Fields 6 to 11 share the single 詳細 column, each followed by a space even when empty. That is
  // why field 12 lands in column 8 (UTC) and field 13 in column 9 (備考).
  for (size_t i = 6; i <= 11; ++i) condition += field(i) + L" ";
  std::vector<std::wstring> columns = {field(0), field(1), field(2), field(3), field(4), field(5), condition, field(12)};
  if (fields.size() > 13) columns.push_back(field(13));
  for (size_t c = 0; c < columns.size(); ++c) {
    LVITEMW sub = {};
    // Column 0 already holds the running number, so the texts start at column 1.
    sub.iSubItem = static_cast<int>(c + 1);
    sub.pszText = columns[c].data();
    SendMessageW(ListView1, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&sub));
  }
  SendMessageW(ListView1, LVM_ENSUREVISIBLE, row, FALSE);
  // The list has LVS_SINGLESEL, so selecting the new row takes the selection away from the
  // previous one.
  LVITEMW state = {};
  state.stateMask = LVIS_SELECTED;
  state.state = LVIS_SELECTED;
  SendMessageW(ListView1, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
}

void frmLogFileViewer::MarkNewest() {
  const int rows = static_cast<int>(rowColors_.size());
  if (rows == 0) return;
  // Only the row that was newest before can still be red for that reason. With five rows, id 3
  // returns to the default unless a click marked it, and id 4 turns red.
  if (rows >= 2 && rows - 2 != MarkedRowIndex) rowColors_[rows - 2] = CLR_DEFAULT;
  SetRowColor(rows - 1, kNewestColor);
}

void frmLogFileViewer::SetRowColor(int rowId, COLORREF color) {
  if (rowId < 0 || rowId >= static_cast<int>(rowColors_.size())) return;
  rowColors_[rowId] = color;
  // Colours are applied only while the list draws its items, so a change shows after a repaint.
  InvalidateRect(ListView1, nullptr, TRUE);
}

void frmLogFileViewer::MarkRow(int index) {
  // The index is the row's present position. The mark is kept as an id, so it stays with its line
  // when the table is sorted again.
  const int id = RowId(index);
  if (id < 0) return;
  // The newest line stays red whatever was clicked.
  const int newest = static_cast<int>(rowColors_.size()) - 1;
  if (MarkedRowIndex >= 0 && MarkedRowIndex != id && MarkedRowIndex != newest) {
    SetRowColor(MarkedRowIndex, CLR_DEFAULT);
  }
  MarkedRowIndex = static_cast<int16_t>(id);
  SetRowColor(id, kNewestColor);
}

namespace {

// The sorted column's texts by row id, taken before the sort.
struct SortTexts {
  std::vector<std::wstring> byId;
  bool descending;
};

// LVM_SORTITEMS passes the rows' lParam values, not their positions. Positions shift while the
// sort runs, so the texts are looked up by id in the copy taken beforehand.
int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM data) {
  const auto* texts = reinterpret_cast<const SortTexts*>(data);
  return CompareCells(texts->byId[static_cast<size_t>(first)], texts->byId[static_cast<size_t>(second)],
                      texts->descending);
}

}  // namespace

void frmLogFileViewer::SortByColumn(int column) {
  sortKey_ = column;
  sorted_ = true;
  // The flag starts false and flips before sorting, so the first click sorts descending. It is
  // shared by all columns: a second click sorts ascending even on another column.
  descending_ = !descending_;
  Resort();
}

void frmLogFileViewer::Resort() {
  if (!sorted_) return;
  // Sized by rowColors_, so each row id has a slot. A row at position 0 with id 4 puts its text
  // into byId[4].
  SortTexts texts{std::vector<std::wstring>(rowColors_.size()), descending_};
  for (int i = 0, rows = RowCount(); i < rows; ++i) {
    const int id = RowId(i);
    if (id >= 0 && id < static_cast<int>(texts.byId.size())) texts.byId[static_cast<size_t>(id)] = CellText(i, sortKey_);
  }
  // SendMessageW returns only after the sort is finished, so a pointer to the local texts stays
  // valid throughout.
  SendMessageW(ListView1, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&texts), reinterpret_cast<LPARAM>(CompareRows));
}

int frmLogFileViewer::RowId(int index) const {
  LVITEMW item = {};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  // -1 tells callers that no row exists at this index; they test for it before using the id.
  if (!SendMessageW(ListView1, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return -1;
  return static_cast<int>(item.lParam);
}

int frmLogFileViewer::SelectedRow() const {
  return static_cast<int>(SendMessageW(ListView1, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void frmLogFileViewer::SelectRow(int index) {
  LVITEMW state = {};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(ListView1, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
}

// Keeps the list and the buttons to the window's size; the working controls stay below the
// visible part.
void frmLogFileViewer::Layout() {
  // WM_SIZE can arrive while the form is being created, before the list exists.
  if (!ListView1) return;
  const forms::Twips& t = forms::Twips::Screen();
  const int w = WidthTwips(), h = HeightTwips() - 1100;
  RECT list = {};
  GetWindowRect(ListView1, &list);
  // The present size is the fallback: at a width of 3000 twips or less, or a height of 1100 or
  // less, that dimension of the list stays as it was.
  int listWidth = list.right - list.left, listHeight = list.bottom - list.top;
  if (w > 3000) {
    // At a window width of 15720 the list becomes 13695 wide and the buttons stand at x = 13995,
    // with tops at 165, 890, 1615 and 2340.
    listWidth = t.X(w - 1425 - 600);
    int top = 165;
    for (forms::ColorButton* button : {&btnImageForder, &btnLogForder, &btnViewer, &btnAladin}) {
      button->Move({w - 1425 - 300, top, 1425, 660});
      top += 725;
    }
  }
  if (h > 0) {
    listHeight = t.Y(h);
    lblMessage.Move({180, 150 + h + 105, 9765, 255});
    // h is the window height less 1100, so the frame's top is 1050 twips beyond the window height:
    // a height of 4425 gives h = 3325 and a top of 5475.
    Frame1.Move({210, 150 + h + 2000, 14385, 2805});
  }
  SetWindowPos(ListView1, nullptr, 0, 0, listWidth, listHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int frmLogFileViewer::RowCount() const {
  return static_cast<int>(SendMessageW(ListView1, LVM_GETITEMCOUNT, 0, 0));
}

std::wstring frmLogFileViewer::CellText(int index, int column) const {
  // Longer cells are cut at 1023 characters, for sorting too. A row that does not exist gives
  // empty text.
  wchar_t text[1024] = {};
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 1024;
  SendMessageW(ListView1, LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item));
  return text;
}

std::vector<std::wstring> frmLogFileViewer::Row(int index) const {
  std::vector<std::wstring> columns;
  for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) columns.push_back(CellText(index, c));
  return columns;
}

COLORREF frmLogFileViewer::RowColor(int index) const {
  const int id = RowId(index);
  return id >= 0 && id < static_cast<int>(rowColors_.size()) ? rowColors_[id] : CLR_DEFAULT;
}

// A closed viewer is only hidden and is returned again with its rows. If its window is gone, the
// old object is destroyed and replaced, so references kept from earlier calls become invalid.
frmLogFileViewer& LogViewer() {
  if (g_viewer && g_viewer->Loaded()) return *g_viewer;
  g_viewer = std::make_unique<frmLogFileViewer>();
  g_viewer->Load();
  return *g_viewer;
}

}  // namespace kav::settings

// The log viewer's four buttons: the image of the selected row (outside viewer or the built-in
// window), its sky position, the image and log folders. Each acts on the mouse-down; messages go
// to the viewer's message line.
#include <windows.h>

#include <vector>

#include "kavassist/forms/process_start.h"
#include "kavassist/settings_log/frm_image.h"
#include "kavassist/settings_log/frm_log_file_viewer.h"
#include "kavassist/settings_log/frm_utility.h"
#include "kavassist/settings_log/ini_access.h"
#include "kavassist/settings_log/settings_values.h"
#include "kavassist/settings_log/viewer_texts.h"

namespace kav::settings {
namespace {

constexpr COLORREF kButtonBack = RGB(64, 64, 0);
constexpr COLORREF kButtonText = RGB(192, 192, 192);
constexpr int kImageColumn = 3;
constexpr int kCoordinateColumn = 5;

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return !path.empty() && attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring ImageDataValue(const wchar_t* key) { return GetIniValue(Settings().IniFilePath, L"ImageData", key); }

// The files matching the pattern, in the order the file system lists them.
std::vector<std::wstring> MatchingFiles(const std::wstring& pattern) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found = {};
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

}  // namespace

bool frmLogFileViewer::CreateButtons() {
  struct ButtonRow {
    forms::ColorButton* button;
    const wchar_t* caption;
    std::function<void()> action;
  };
  const ButtonRow rows[] = {
      {&btnImageForder, L"画像フォルダ", [this] { OpenFolder(L"ImagePath"); }},
      {&btnLogForder, L"ﾛｸﾞﾌｧｲﾙﾌｫﾙﾀﾞ", [this] { OpenFolder(L"LogPath"); }},
      {&btnViewer, L"画像ビュー", [this] { ShowSelectedImage(); }},
      {&btnAladin, L"ALADIN", [this] { ShowInAtlas(); }},
  };
  bool ok = true;
  int id = 101, top = 165;
  for (const ButtonRow& row : rows) {
    row.button->onMouseDown = [action = row.action](const forms::MouseEvent& event) {
      if (event.button == 1) action();
    };
    ok = row.button->Create(Handle(), row.caption, {14085, top, 1425, 660}, id++) && ok;
    row.button->SetColors(kButtonText, kButtonBack);
    top += 725;
  }
  return ok;
}

void frmLogFileViewer::Start(const std::wstring& commandLine) {
  if (startProgram) {
    startProgram(commandLine, SW_SHOWMINIMIZED);
  } else {
    forms::StartCommandLine(commandLine, SW_SHOWMINIMIZED);
  }
}

void frmLogFileViewer::ShowSelectedImage() {
  SetFocus(ListView1);
  const int row = SelectedRow();
  if (row < 0) return;
  SelectedImageName = CellText(row, kImageColumn);
  const std::wstring mode = TrimBlanks(ImageDataValue(L"JpegViewer"));
  const std::wstring folder = ProfileValue(L"ImagePath");
  if (LogFileList.ListIndex() < 0) return;  // no log loaded
  const std::wstring name = TrimBlanks(SelectedImageName);
  const std::wstring path = folder + L"\\" + name;
  if (!IsFile(path)) {
    lblMessage.SetCaption(MissingImageMessage(name));
    return;
  }
  if (mode == L"0") {
    const std::wstring viewer = Utility().Text1[2].Text();
    if (!IsFile(viewer)) {
      lblMessage.SetCaption(L"ビューワソフト(" + viewer + L")がありません");
      return;
    }
    VenderViewer();
  } else if (mode == L"1") {
    lblMessage.SetCaption(L"");
    ImageWindow().ShowPicture(path, SelectedImageName);  // a file the loader cannot read shows nothing
  }
}

void frmLogFileViewer::VenderViewer() {
  const std::wstring viewer = ImageDataValue(L"ViewerPath");
  const std::wstring folder = ProfileValue(L"ImagePath");
  if (LogFileList.ListIndex() < 0) return;
  if (!IsFile(viewer)) {
    lblMessage.SetCaption(L"画像ビューワソフトがありません");
    return;
  }
  const std::wstring name = TrimBlanks(SelectedImageName);
  ImageFileList.Clear();
  const std::vector<std::wstring> files = MatchingFiles(folder + L"\\" + name + L".*");
  for (const std::wstring& file : files) ImageFileList.AddItem(file);
  if (files.empty()) {
    lblMessage.SetCaption(MissingImageMessage(name));
    return;
  }
  lblMessage.SetCaption(L"");
  Start(ViewerCommandLine(viewer, folder + L"\\" + files[ImageFileToOpen(files)]));
}

void frmLogFileViewer::ShowInAtlas() {
  const int row = SelectedRow();
  if (RowCount() == 0 || row < 0) return;
  SetFocus(ListView1);
  const std::wstring cell = TrimBlanks(CellText(row, kCoordinateColumn));
  if (cell.empty()) return;
  const std::optional<std::wstring> position = AtlasPosition(cell);
  if (!position) {
    lblMessage.SetCaption(L"座標の形式が正しくありません(" + cell + L")");
    return;
  }
  Start(L"\"" + Settings().ProgramFolder + L"\\Skelpeek.exe\" " + *position);
}

void frmLogFileViewer::OpenFolder(const wchar_t* profileKey) {
  const std::wstring folder = ProfileValue(profileKey);
  if (openFolder) {
    openFolder(Handle(), folder);
  } else {
    forms::ShellOpen(Handle(), folder);
  }
}

}  // namespace kav::settings

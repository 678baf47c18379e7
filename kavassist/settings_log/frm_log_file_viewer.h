// The log viewer frmLogFileViewer ("KAV assist 撮影ログファイル参照"): the imaging log of a day
// as a table (newest line in red, sorted by a click on a column), its buttons for the selected
// row (its image, its sky position, the image and log folders), and the log's working controls:
// the pending line of the exposure under way, the plain-text copy of the shown log, the label
// that loads a log. It writes, annotates and reads the daily log files. Reach it through
// LogViewer().
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kavassist/forms/controls.h"
#include "kavassist/forms/form.h"

namespace kav::settings {

class frmLogFileViewer : public forms::Form {
 public:
  frmLogFileViewer();
  ~frmLogFileViewer() override;

  // Creates the window hidden (the viewer's load).
  bool Load();

  // The pending line: built at an exposure start, written when its image arrives.
  std::wstring PendingLine() const { return lblLogFileData.Caption(); }
  void SetPendingLine(const std::wstring& line) { lblLogFileData.SetCaption(line); }

  // Appends a line to the daily file of LogFileDate (the folder is made when missing) and
  // shows it; `telescope` is the shown telescope position (field 4 when not empty).
  void LogFileWrite(const std::wstring& line, const std::wstring& telescope);
  // Puts the note into the last line of the daily file and shows the file again.
  void LogFileUpdate(const std::wstring& note);
  // Shows a whole log file.
  void LogFileRead(const std::wstring& path);
  void ListViewAddLine(const std::vector<std::wstring>& fields);

  // The daily file of LogFileDate in the current camera profile's log folder.
  std::wstring DailyPath() const;

  // The day whose file is written (set at start and when an exposure row is taken).
  double LogFileDate = 0;
  // A line for the main window's status list (a write that failed).
  std::function<void(const std::wstring&)> onStatus;
  // The viewer was closed by the user (it only hides): the main window releases its button.
  std::function<void()> onClosed;

  // The buttons' actions (each runs on the button's mouse-down).
  void ShowSelectedImage();  // btnViewer
  void VenderViewer();
  void ShowInAtlas();  // btnAladin
  void OpenFolder(const wchar_t* profileKey);  // btnImageForder "ImagePath", btnLogForder "LogPath"
  // A click on a column header: sort by it, the order flipping at every click.
  void SortByColumn(int column);
  // A click on a row: it turns red, the row marked before gets its normal colour back.
  void MarkRow(int index);

  // How programs and folders are started (tests put recorders here).
  std::function<bool(const std::wstring& commandLine, int show)> startProgram;
  std::function<bool(HWND owner, const std::wstring& folder)> openFolder;

  HWND ListView1 = nullptr;
  forms::ColorButton btnImageForder, btnLogForder, btnViewer, btnAladin;
  forms::ListBox ImageFileList, LogFileList;
  forms::Label lblMessage, lblImageCount, lblLogFileName, lblLogFileData;
  forms::Container Frame1;
  // The image file name of the row last shown with btnViewer.
  std::wstring SelectedImageName;
  // The row (in the order the rows were added) marked by a click; -1 for none.
  int16_t MarkedRowIndex = -1;

  // The rows of ListView1, each as its columns' texts (tests and the viewer's own use).
  int RowCount() const;
  std::vector<std::wstring> Row(int index) const;
  COLORREF RowColor(int index) const;
  int SelectedRow() const;  // -1 when none
  std::wstring CellText(int index, int column) const;
  void SelectRow(int index);

 protected:
  bool OnQueryUnload() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  bool CreateButtons();
  void CreateColumns();
  void Layout();
  void MarkNewest();
  void SetRowColor(int rowId, COLORREF color);
  void Resort();
  int RowId(int index) const;
  void Status(const std::wstring& line);
  void Start(const std::wstring& commandLine);

  // Colours by row id (the order rows were added): sorting moves rows, not their colours.
  std::vector<COLORREF> rowColors_;
  int sortKey_ = 0;
  bool sorted_ = false, descending_ = false;
};

// The viewer, created hidden on first use.
frmLogFileViewer& LogViewer();

}  // namespace kav::settings

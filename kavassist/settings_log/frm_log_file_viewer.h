// The log viewer frmLogFileViewer ("KAV assist 撮影ログファイル参照"): the imaging log of a day
// as a table (newest line in red), and the log's working controls: the pending line of the
// exposure under way, the plain-text copy of the shown log, the label that loads a log. It
// writes, annotates and reads the daily log files. Reach it through LogViewer().
#pragma once

#include <windows.h>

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

  HWND ListView1 = nullptr;
  forms::ListBox LogFileList;
  forms::Label lblMessage, lblLogFileName, lblLogFileData;
  forms::Container Frame1;

  // The rows of ListView1, each as its columns' texts (tests and the viewer's own use).
  int RowCount() const;
  std::vector<std::wstring> Row(int index) const;
  COLORREF RowColor(int index) const;

 protected:
  bool OnQueryUnload() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void CreateColumns();
  void MarkNewest();
  void Status(const std::wstring& line);

  std::vector<COLORREF> rowColors_;
};

// The viewer, created hidden on first use.
frmLogFileViewer& LogViewer();

}  // namespace kav::settings

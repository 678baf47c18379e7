// Restart and resume: WM_APP_RESTART on the interpreter window saves the program's state
// and starts the program again; the new instance's first show restores the print window
// and plays the script again when asked.
#include "trova/shell/restart_record.h"

#include "trova/common/ini.h"
#include "trova/common/numbers.h"
#include "trova/common/paths.h"
#include "trova/common/textfile.h"
#include "trova/interp/host/log_file.h"
#include "trova/interp/host/message_service.h"
#include "trova/interp/host/print_window.h"
#include "trova/interp/core/script.h"
#include "trova/shell/command_line.h"
#include "trova/shell/main_window.h"
#include "trova/shell/settings.h"
#include "trova/shell/stop_window.h"

namespace trova {

namespace {

constexpr wchar_t kCommaMark[] = L"<#COMMA>";

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not expanded again. The searched text must not be empty, or the loop would not end.
std::wstring ReplaceAll(std::wstring text, std::wstring_view from, std::wstring_view to) {
  for (size_t p = text.find(from); p != std::wstring::npos; p = text.find(from, p + to.size())) {
    text.replace(p, from.size(), to);
  }
  return text;
}

std::wstring ExecutablePath() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

// A field that is no number reads as 0, like a missing one.
int32_t FieldInteger(const std::wstring& field) {
  const double number = TrimToNumber(field);
  return number == kNumberFailure ? 0 : SettingInteger(field);
}

// OnRestartMessage ends the process, so the return is reached only when the shell is of another
// type and the message is ignored.
LRESULT RestartMessageHandler(TUScript& s, WPARAM playAgain, LPARAM) {
  if (auto* main = dynamic_cast<TUMain_trova*>(s.Shell)) main->OnRestartMessage(playAgain);
  return 0;
}

}  // namespace

// The script text needs no mask because it comes last and ParseRestartRecord reads it to the end.
// The order of the fields here and the indexes there must change together.
std::wstring FormatRestartRecord(const TRestartRecord& record) {
  return std::wstring(record.PlayAgain ? L"1" : L"0") + L"," + std::to_wstring(record.Left) + L"," +
         std::to_wstring(record.Top) + L"," + std::to_wstring(record.Width) + L"," +
         std::to_wstring(record.Height) + L"," + ReplaceAll(record.Caption, L",", kCommaMark) + L"," +
         record.ScriptText;
}

TRestartRecord ParseRestartRecord(const std::wstring& value) {
  std::wstring fields[7];
  size_t start = 0;
  // The seventh field takes the rest, so no comma is searched for it. A field that ends with the
  // value sets start to size + 1, which stops the loop and leaves the later fields empty: for
  // "1,7" start goes 0, 2, 4.
  for (int i = 0; i < 7 && start <= value.size(); ++i) {
    const size_t comma = i < 6 ? value.find(L',', start) : std::wstring::npos;
    const size_t end = comma == std::wstring::npos ? value.size() : comma;
    fields[i] = value.substr(start, end - start);
    start = end + 1;
  }
  TRestartRecord record;
  record.PlayAgain = FieldInteger(fields[0]) != 0;
  record.Left = FieldInteger(fields[1]);
  record.Top = FieldInteger(fields[2]);
  record.Width = FieldInteger(fields[3]);
  record.Height = FieldInteger(fields[4]);
  // Unmasked only after the cut, as a real comma put back earlier would shift the fields behind
  // it.
  record.Caption = ReplaceAll(fields[5], kCommaMark, L",");
  record.ScriptText = fields[6];
  return record;
}

std::wstring RestartScriptText(const std::wstring& lastLoadText) {
  if (lastLoadText.find(L'\r') == std::wstring::npos) return lastLoadText;
  std::wstring text;
  size_t start = 0;
  bool first = true;
  while (start <= lastLoadText.size()) {
    size_t end = lastLoadText.find(L'\r', start);
    if (end == std::wstring::npos) end = lastLoadText.size();
    const std::wstring piece = lastLoadText.substr(start, end - start);
    start = end + 1;
    // Doubled or trailing CRs give empty pieces, which are dropped. This also makes the front()
    // call below valid.
    if (piece.empty()) continue;
    if (!first) text += L' ';
    // The first piece is the script file and stays unquoted even with a blank in it. A later piece
    // that begins with a quote counts as quoted already, so "b c" gains quotes and "\"q r\"" does
    // not.
    const bool quote = !first && piece.find(L' ') != std::wstring::npos && piece.front() != L'"';
    text += quote ? L"\"" + piece + L"\"" : piece;
    first = false;
  }
  return text;
}

std::wstring RestartPrintFilePath() { return GetAppDataDir(true) + L"\\" + kRestartPrintFile; }

void InstallRestartHandler(TPrintWindow& printWindow) {
  printWindow.SetMessageHandler(WM_APP_RESTART, &RestartMessageHandler);
}

// The program ends in here: with a record for the next instance and that instance
// started, or (a command-line run not asked to play again) just ending.
void TUMain_trova::OnRestartMessage(WPARAM playAgain) {
  TUScript& s = *script_;
  SaveStateOnClose();
  PumpScriptMessages(s, 100);
  TPrintWindow* print = s.PrintWindow;
  // Nothing is to be resumed here, so neither a record nor a new process is made.
  if (RunModeValue == kRunCommandLine && playAgain == 0) {
    FlushLog(s);
    ExitProcess(0);
  }

  TRestartRecord record;
  record.PlayAgain = playAgain != 0;
  if (print != nullptr) {
    const RECT r = print->Bounds();
    record.Left = r.left;
    record.Top = r.top;
    record.Width = r.right - r.left;
    record.Height = r.bottom - r.top;
    // Room for 300 characters and the final null; a longer caption is cut.
    wchar_t caption[301] = {};
    GetWindowTextW(print->Handle(), caption, 301);
    record.Caption = caption;
  }
  record.ScriptText = RestartScriptText(LastLoadText);
  WriteIniString(kRestartSection, kRestartKey, FormatRestartRecord(record), false);
  // The file is written only for a visible window with text. ResumeAfterRestart takes the file's
  // existence as the sign that the window is to be shown again.
  if (print != nullptr && print->IsVisible() && print->LineCount() > 0) {
    CreateDirectoryW(GetAppDataDir(true).c_str(), nullptr);
    // UTF-16 keeps what the ANSI code page cannot hold; the reader detects it.
    SaveTextFile(RestartPrintFilePath(), print->Lines(), kEncodingUtf16Le);
  }

  // The old windows go away before the new process starts, so the two instances are not seen side
  // by side.
  if (print != nullptr) print->Hide();
  ShowWindow(hwnd_, SW_HIDE);
  if (stop_ != nullptr) ShowWindow(stop_->Handle(), SW_HIDE);
  ShowWindow(appWindow_, SW_HIDE);

  const std::wstring exe = ExecutablePath();
  // CreateProcessW may write into its command line, so it gets this modifiable string. The quotes
  // keep a path with blanks in one piece.
  std::wstring command = L"\"" + exe + L"\"";
  if (RunModeValue == kRunCommandLine) command += std::wstring(L" ") + kRebootArgument;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process)) {
    // Closing the handles does not end the new process; it only gives up this program's hold on
    // it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // ExitProcess does not unwind the stack, so the log is flushed explicitly first.
  FlushLog(s);
  ExitProcess(0);
}

// First show: a record left by a restart is consumed once (the section and the file
// are deleted). The scheduler's rows and window triggers arrive with the scheduler.
void TUMain_trova::ResumeAfterRestart() {
  // Cleared before the early return, so a start without a record does not play.
  ResumePlay = false;
  const std::wstring value = ReadIniString(kRestartSection, kRestartKey);
  if (value.empty()) return;
  StartRowsQueued = true;
  const TRestartRecord record = ParseRestartRecord(value);
  ResumePlay = record.PlayAgain;
  // In exe mode the recorded script text is ignored. The buttons change only when the file was
  // really loaded.
  if (!ExeMode && !record.ScriptText.empty() && LoadScriptFile(record.ScriptText, false, false)) {
    EnableWindow(btnPlay_, TRUE);
    EnableWindow(btnSave_, FALSE);
  }

  const std::wstring printFile = RestartPrintFilePath();
  TPrintWindow* print = script_ != nullptr ? script_->PrintWindow : nullptr;
  if (print != nullptr && FileExists(printFile)) {
    script_->LogWindowPlaced = 1;
    // A record written without a print window has zeros here; then the window is moved but keeps
    // its size.
    if (record.Width > 0 && record.Height > 0) {
      print->SetBounds(record.Left, record.Top, record.Width, record.Height);
    } else {
      print->MoveTo(record.Left, record.Top);
    }
    if (!DefaultFontName.empty() || DefaultFontSize > 0) print->SetFont(DefaultFontName, DefaultFontSize);
    TextLines lines;
    int32_t encoding = 0;
    // LoadTextFile returns nonzero on failure, so the text is replaced only after a good read. The
    // file is deleted in either case and cannot be taken up by a later start.
    if (!LoadTextFile(printFile, lines, encoding)) print->ReplaceText(JoinLines(lines));
    DeleteFileW(printFile.c_str());
    print->Flush();
    print->ScrollToEnd();
    // Shows the window without activating it.
    ShowWindow(print->Handle(), SW_SHOWNOACTIVATE);
    print->SetCaption(record.Caption);
    // The resumed run goes on in the same window.
    KeepPrintWindow = ResumePlay;
  }
  DeleteIniKey(kRestartSection, L"");
  ForceForegroundWindow(PrevForegroundWindow, false);
}

}  // namespace trova

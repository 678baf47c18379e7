// The Load and Save buttons: a script chosen with its run count (a shortcut to a folder
// opens the dialog there), and the recorded lines saved as a script.
#include <windows.h>
#include <commdlg.h>

#include <vector>

#include "trova/common/app_messages.h"
#include "trova/common/paths.h"
#include "trova/common/textfile.h"
#include "trova/interp/load/reader.h"
#include "trova/shell/command_line.h"
#include "trova/shell/main_window.h"
#include "trova/shell/open_dialog.h"
#include "trova/shell/shell_link.h"
#include "trova/shell/stop_window.h"

namespace trova {

namespace {

// Cuts after the last backslash, slash or colon, so "C:a.TQV" gives "a.TQV"; a name with none of
// them comes back whole.
std::wstring FileNamePart(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/:");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The name the save dialog returned, or empty when it was cancelled.
std::wstring AskSaveName(HWND owner) {
  std::vector<wchar_t> name(32768, L'\0');
  // The list is a label and its pattern, each ended by a null; the literal's own terminator adds
  // the extra null that closes the list.
  static constexpr wchar_t kFilter[] = L"TQVScript Files (*.TQV)\0*.TQV\0";
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = kFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  // OFN_OVERWRITEPROMPT is left out because SaveRecordedLinesAs asks that question itself, once
  // the extension has been changed and the name to be written is known.
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  if (!GetSaveFileNameW(&ofn)) return {};
  return name.data();
}

}  // namespace

void TUMain_trova::BtnLoadClick() {
  if (StopWindowMode() >= kModePlaying) return;
  const RECT window = Bounds();
  SetWindowPos(appWindow_, nullptr, window.left, window.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  TUOpenDlgEx dialog(hwnd_);
  dialog.Filter = L"TQVScript Files (*.TQV)|*.TQV";
  // The dialog hands back the shortcut itself, which lets the loop below resolve it and tell a
  // folder's shortcut from a script's.
  dialog.NoDereferenceLinks = true;
  std::wstring chosen;
  std::wstring arguments;
  for (;;) {
    if (!dialog.Execute()) return;
    chosen = dialog.FileName;
    // A shortcut to a folder opens the dialog again in that folder.
    if (ResolveShellLink(chosen, arguments) && !FileExists(chosen) && DirectoryExists(chosen)) {
      dialog.InitialDir = chosen;
      dialog.FileName = chosen + L"\\*.TQV";
      continue;
    }
    break;
  }
  std::wstring text = chosen + arguments;
  // A count of 3 appends " -R3", so path, shortcut arguments and repeat count reach LoadScriptFile
  // as one text. A count of 1 adds nothing.
  if (dialog.kaisuuValue > 1) text += L" -R" + std::to_wstring(dialog.kaisuuValue);
  if (LoadScriptFile(text, false, false)) {
    // The buttons change only after a successful load; a cancelled dialog or a failed load leaves
    // them as they were.
    EnableWindow(btnPlay_, TRUE);
    EnableWindow(btnSave_, FALSE);
    ScriptReader->FileTimes.clear();  // the next play checks the script
  }
}

void TUMain_trova::BtnSaveClick() {
  if (StopWindowMode() >= kModePlaying) return;
  const RECT window = Bounds();
  SetWindowPos(appWindow_, nullptr, window.left, window.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  if (RecordedLines.empty()) {
    MsgBox(hwnd_, JapaneseUi ? L"保存すべき有効データがありません" : L"There are no valid data", MB_OK,
           L"Trova");
    return;
  }
  const std::wstring chosen = AskSaveName(hwnd_);
  if (!chosen.empty()) SaveRecordedLinesAs(chosen);
}

bool TUMain_trova::SaveRecordedLinesAs(const std::wstring& chosen) {
  // The extension is replaced before the existence test, so the question concerns the file that
  // will be written: "kanji.txt" is tested as "kanji.TQV".
  const std::wstring path = ChangeFileExt(chosen, L".TQV");
  if (FileExists(path) &&
      MsgBox(hwnd_, JapaneseUi ? L"上書きしてもよろしいですか？" : L"Are you sure you want to overwrite it?",
             MB_YESNO | MB_ICONQUESTION, L"Trova Confirm") != IDYES) {
    return false;
  }
  std::wstring error;
  // A true result means the write failed. The path stands in when no error text came back, and
  // CurrentScript and the caption keep their old values.
  if (WriteTextFileRetry(path, RecordedLines, kEncodingAnsiDetect, false, false, nullptr, &error)) {
    ShowErrorToFront(error.empty() ? path : error);
    return false;
  }
  CurrentScript = path;
  SetMainCaption(FileNamePart(path));
  return true;
}

}  // namespace trova

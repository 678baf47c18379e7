/*
 * Lets the user pick a command file and turns the choice into command text, moving the application
 * window to the calling dialog's corner first.
 */
#include "trova/shell/command_file_choice.h"

#include "trova/common/textfile.h"
#include "trova/shell/main_window.h"
#include "trova/shell/open_dialog.h"

namespace trova {

std::wstring ChooseCommandFile(TUMain_trova& main, HWND dialog) {
  RECT r{};
  GetWindowRect(dialog, &r);
  // The open dialog opens where the application window is.
  SetWindowPos(main.AppWindow(), nullptr, r.left, r.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  TUOpenDlgEx open(dialog);
  open.FileName.clear();
  if (!open.Execute()) return {};
  if (!FileExists(open.FileName)) {
    main.ShowErrorToFront(L"FILE Not Found :" + open.FileName);
    return {};
  }
  // A run count of 3 appends " -R3"; 1 or less leaves the bare path.
  return open.kaisuuValue > 1 ? open.FileName + L" -R" + std::to_wstring(open.kaisuuValue) : open.FileName;
}

}  // namespace trova

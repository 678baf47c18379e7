// A file dropped on the main window: a script (or a shortcut to one, with its
// arguments) is loaded and played.
#include <windows.h>
#include <shellapi.h>

#include "trova/common/paths.h"
#include "trova/common/winhelpers.h"
#include "trova/shell/command_line.h"
#include "trova/shell/main_window.h"
#include "trova/shell/shell_link.h"
#include "trova/shell/stop_window.h"

namespace trova {

void TUMain_trova::OnDropFiles(HDROP drop) {
  // Loading during a run would change the script, parameters and folder of the run in
  // progress: such a drop is only released.
  const bool idle = StopWindowMode() == kModeIdle;
  std::wstring path = idle ? GetDroppedFiles(drop, false) : std::wstring();
  DragFinish(drop);
  if (!idle) return;
  std::wstring arguments;
  ResolveShellLink(path, arguments);
  if (UpperFileExt(path) != L".TQV") {
    ShowErrorToFront(JapaneseUi ? L"指定外ファイル" : L"It is not Trova file");
    return;
  }
  if (LoadScriptFile(path + arguments, false, false)) BtnPlayClick();
}

}  // namespace trova

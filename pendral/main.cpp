// Pendral: shows whether the form runtime's files are installed, and fails to open
// when one of its control libraries cannot be created.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <string>

#include "pendral/file_check.h"
#include "pendral/hyouji.h"
#include "pendral/texts.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_TAB_CLASSES |
                                                         ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  // Embedding OLE controls needs OLE on this thread. A failure here ends the program without a
  // message.
  if (FAILED(OleInitialize(nullptr))) return 1;

  int exitCode = 0;
  {
    std::wstring failure;
    // Lives in the inner block so that the window and its controls are gone before OleUninitialize
    // runs.
    auto window = pendral::Hyouji::Load(instance, &failure);
    if (!window) {
      MessageBoxW(nullptr, failure.c_str(), pendral::text::kBoxTitle, MB_OK | MB_ICONERROR);
      exitCode = 1;
    } else {
      // The rows are filled while the window is still hidden, so it opens with its results.
      window->CheckRuntimeFiles(pendral::SystemDriveRootSetting());
      window->Show(showCommand);
      MSG message;
      // Both WM_QUIT (0) and an error (-1) end the loop.
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window->Handle(), &message)) {
          TranslateMessage(&message);
          DispatchMessageW(&message);
        }
      }
    }
  }
  OleUninitialize();
  return exitCode;
}

// KAVassist2.exe: one copy per executable; the notice ends a second start.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <functional>
#include <memory>
#include <string>

#include "kavassist/forms/clock.h"
#include "kavassist/plan/frm_kavaps.h"
#include "kavassist/plan/resource.h"
#include "kavassist/plan/small_windows.h"
#include "kavassist/session/camera_host.h"
#include "kavassist/session/camera_profile.h"
#include "kavassist/session/camera_window.h"
#include "kavassist/session/job_end.h"
#include "kavassist/session/launcher.h"
#include "kavassist/session/ole_controller_link.h"
#include "kavassist/session/viewer_log.h"

namespace {

// The single-instance mutex is named after the executable's full path (case folded), so
// copies in different folders run side by side.
std::wstring InstanceMutexName() {
  // Room for the longest path Windows allows; the resize then cuts the string to the length
  // actually returned.
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
  for (wchar_t& c : path) {
    if (c == L'\\') c = L'/';
  }
  if (path.size() > 200) {  // a name has at most MAX_PATH characters
    // The hash covers the whole path, so long paths with the same ending still get different
    // names. At most 20 digits plus 180 characters plus the 11 of the prefix make 211, below
    // MAX_PATH.
    path = std::to_wstring(std::hash<std::wstring>{}(path)) + path.substr(path.size() - 180);
  }
  return L"KAVassist2:" + path;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  std::wstring clockError;
  if (!kav::forms::ClockSettingValid(&clockError)) {
    MessageBoxW(nullptr, clockError.c_str(), L"KAV assist", MB_OK | MB_ICONERROR);
    return 2;
  }
  HANDLE mutex = CreateMutexW(nullptr, FALSE, InstanceMutexName().c_str());
  // CreateMutexW also returns a handle when the name exists already; only the last error tells the
  // two apart. If no mutex can be made at all, the program starts anyway. The handle is kept open
  // until the process ends, which keeps the name taken.
  if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    kav::plan::ShowOverLapping();
    return 0;
  }
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES |
                                                         ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  OleInitialize(nullptr);

  // These objects are handed on by address, so they are declared before main and outlive it:
  // locals are destroyed in reverse order.
  kav::session::CameraProfiles profiles;
  kav::session::OleControllerLink link;
  kav::session::ProcessLauncher launcher;
  kav::session::ViewerLog log;
  kav::session::JobEndDialog jobEnd;
  kav::session::SessionPorts session{&link, &launcher, &log, &jobEnd};
  kav::plan::ShellPorts ports;
  ports.camera = &profiles;
  ports.controller = &link;
  ports.log = &log;
  ports.session = &session;
  kav::plan::frmKAVaps main{ports};
  kav::session::CameraWindow camera;
  profiles.Connect(&main, &camera);
  main.directCamera = &camera;
  if (!main.Load()) {
    MessageBoxW(nullptr, L"メインウィンドウを作成できません。", L"KAV assist", MB_OK | MB_ICONERROR);
    return 1;
  }
  std::unique_ptr<kav::session::SessionCameraHost> cameraHost;
  // The host refers to the object behind main.Night, which is looked at only after Load has
  // succeeded; without it the camera window gets no host.
  if (main.Night) {
    cameraHost = std::make_unique<kav::session::SessionCameraHost>(*main.Night);
    camera.SetHost(cameraHost.get());
  }
  main.Show();
  HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATORS));
  MSG message;
  // GetMessageW returns 0 for WM_QUIT and -1 on an error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Accelerators come first, since IsDialogMessageW could otherwise use up the same key.
    if (main.Loaded() && TranslateAcceleratorW(main.Handle(), accelerators, &message)) continue;
    // The root window is looked up per message, so Tab, Enter and Esc work in whichever top-level
    // window has the focus. Thread messages have no window and go straight to dispatch.
    HWND top = GetAncestor(message.hwnd, GA_ROOT);
    if (top && IsDialogMessageW(top, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  link.Close();
  OleUninitialize();
  return 0;
}

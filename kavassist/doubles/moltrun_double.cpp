// Moltrun.exe stand-in: the step-macro runner as KAV assist starts it ("Moltrun.exe MACRO STEP"),
// for tests and demonstrations. It appends its command line and the line it finds in
// "MacroParameter.txt" to "moltrun_record.txt" beside itself (UTF-8, "CMD<TAB>..." and
// "PARAM<TAB>..."), then answers as a step macro by setting the text of KAV assist's completion
// box: "<step>@" for PreProc1, PreProc2, Int1 to Int4 and Shutdown; for "Exposure" it sends
// "ExpStart yyyymmddhhnnss@", waits the exposure seconds of the parameter line, creates an image
// file in the parameter line's image folder stamped with that time, and sends "Exposure@".
// A line "STEP=NOTICE" in the macro file sends NOTICE first for that step ("newest" in it stands
// for the newest file of the image folder), e.g. "Int3=Sync 19800,-1800,newest@".
// A line "press:STEP=BUTTON,NOTICE" instead presses the direct camera window's button BUTTON
// ("Connect", "Exposure" or "WarmUp"; the press returns when its handler has run), then sends
// NOTICE, and the step does nothing else, e.g. "press:Exposure=Exposure,Exposure@".
// Times come from KAVASSIST_TEST_CLOCK when it is set, as KAV assist's do.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "kavassist/doubles/double_record.h"
#include "kavassist/forms/ansi_file.h"
#include "kavassist/forms/clock.h"
#include "kavassist/plan/control_ids.h"
#include "kavassist/session/camera_window_ids.h"
#include "kavassist/settings_log/value_forms.h"

namespace {

namespace forms = kav::forms;

void Record(const std::wstring& line) { kav::doubles::AppendUtf8Line(kav::doubles::BesideProgram(L"moltrun_record.txt"), line); }

BOOL CALLBACK FindCompletionBox(HWND child, LPARAM param) {
  if (GetDlgCtrlID(child) != kav::plan::ids::kTxtCompleted) return TRUE;
  *reinterpret_cast<HWND*>(param) = child;
  return FALSE;
}

void Notify(const std::wstring& notice) {
  HWND main = FindWindowW(kav::plan::ids::kMainWindowClass, nullptr);
  HWND box = nullptr;
  if (main) EnumChildWindows(main, FindCompletionBox, reinterpret_cast<LPARAM>(&box));
  if (!box) {
    Record(L"NOWINDOW\t" + notice);
    return;
  }
  DWORD_PTR result = 0;
  SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(notice.c_str()), SMTO_NORMAL, 3000, &result);
}

// Presses a button of the direct camera window as a click does; false when it is not there.
bool PressCameraButton(const std::wstring& caption) {
  namespace ids = kav::session::camera_window_ids;
  const int id = caption == L"Connect" ? ids::kBtnConnect : caption == L"Exposure" ? ids::kBtnExposure
               : caption == L"WarmUp"  ? ids::kBtnWarmUp  : 0;
  HWND window = FindWindowW(ids::kWindowClass, nullptr);
  HWND button = window && id ? GetDlgItem(window, id) : nullptr;
  if (!button) {
    Record(L"NOBUTTON\t" + caption);
    return false;
  }
  DWORD_PTR result = 0;
  // An exposure's handler returns when the image is saved: allow it the longest exposure.
  SendMessageTimeoutW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button), SMTO_NORMAL,
                      30 * 60 * 1000, &result);
  return true;
}

// Runs the step's press lines; true when there was one.
bool PressLines(const std::vector<std::wstring>& script, const std::wstring& step) {
  bool pressed = false;
  const std::wstring head = L"press:" + step + L"=";
  for (const std::wstring& line : script) {
    if (line.rfind(head, 0) != 0) continue;
    const std::wstring rest = line.substr(head.size());
    const size_t comma = rest.find(L',');
    PressCameraButton(rest.substr(0, comma));
    if (comma != std::wstring::npos && comma + 1 < rest.size()) Notify(rest.substr(comma + 1));
    pressed = true;
  }
  return pressed;
}

std::wstring Stamp(double date) {
  int y, mo, d, h, mi, s;
  forms::FromOleDate(date, &y, &mo, &d, &h, &mi, &s);
  wchar_t text[32];
  swprintf(text, 32, L"%04d%02d%02d%02d%02d%02d", y, mo, d, h, mi, s);
  return text;
}

std::wstring NewestFile(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return L"";
  std::wstring newest;
  FILETIME latest = {};
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && CompareFileTime(&found.ftLastWriteTime, &latest) >= 0) {
      latest = found.ftLastWriteTime;
      newest = found.cFileName;
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return newest;
}

// Creates the image and stamps it with the clock's local time.
void WriteImage(const std::wstring& path, double date) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Record(L"NOIMAGE\t" + path);
    return;
  }
  const char bytes[] = "SIMPLE  =                    T";
  DWORD written = 0;
  WriteFile(file, bytes, sizeof(bytes) - 1, &written, nullptr);
  int y, mo, d, h, mi, s;
  forms::FromOleDate(date, &y, &mo, &d, &h, &mi, &s);
  SYSTEMTIME local = {static_cast<WORD>(y), static_cast<WORD>(mo), 0, static_cast<WORD>(d),
                      static_cast<WORD>(h), static_cast<WORD>(mi), static_cast<WORD>(s), 0};
  FILETIME localTime, utc;
  if (SystemTimeToFileTime(&local, &localTime) && LocalFileTimeToFileTime(&localTime, &utc)) {
    SetFileTime(file, nullptr, nullptr, &utc);
  }
  CloseHandle(file);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  Record(std::wstring(L"CMD\t") + GetCommandLineW());
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring parameter;
  std::vector<std::wstring> lines;
  if (forms::ReadAnsiLines(kav::doubles::BesideProgram(L"MacroParameter.txt"), &lines) && !lines.empty()) parameter = lines[0];
  Record(L"PARAM\t" + parameter);
  if (!argv || argc < 3) return 2;
  const std::wstring step = argv[2];
  const std::wstring macro = argv[1];
  LocalFree(argv);
  const std::vector<std::wstring> fields = kav::settings::SplitText(parameter, L',');
  const std::wstring folder = fields.size() > 6 ? fields[6] : L"";
  std::vector<std::wstring> script;
  forms::ReadAnsiLines(macro, &script);
  if (PressLines(script, step)) return 0;
  for (const std::wstring& line : script) {
    if (line.rfind(step + L"=", 0) != 0) continue;
    std::wstring notice = line.substr(step.size() + 1);
    const size_t newest = notice.find(L"newest");
    if (newest != std::wstring::npos) notice.replace(newest, 6, NewestFile(folder));
    Notify(notice);
  }
  if (step != L"Exposure") {
    Notify(step + L"@");
    return 0;
  }
  const double start = forms::TheClock().Now();
  Notify(L"ExpStart " + Stamp(start) + L"@");
  const long seconds = fields.empty() ? 0 : _wtol(fields[0].c_str());
  forms::WaitMs(static_cast<int32_t>(seconds * 1000));
  const std::wstring extension = fields.size() > 7 ? fields[7] : L"fit";
  WriteImage(folder + L"\\IMG_" + Stamp(start) + L"." + extension, forms::TheClock().Now());
  Notify(L"Exposure@");
  return 0;
}

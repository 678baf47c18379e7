// Moltrun.exe stand-in: the step-macro runner as KAV assist starts it ("Moltrun.exe MACRO STEP"),
// for tests and demonstrations. It appends its command line and the line it finds in
// "MacroParameter.txt" to "moltrun_record.txt" beside itself (UTF-8, "CMD<TAB>..." and
// "PARAM<TAB>..."), then answers as a step macro by setting the text of KAV assist's completion
// box: "<step>@" for PreProc1, PreProc2, Int1 to Int4 and Shutdown; for "Exposure" it sends
// "ExpStart yyyymmddhhnnss@", waits the exposure seconds of the parameter line, creates an image
// file in the parameter line's image folder stamped with that time, and sends "Exposure@".
// A line "STEP=NOTICE" in the macro file sends NOTICE first for that step ("newest" in it stands
// for the newest file of the image folder), e.g. "Int3=Sync 19800,-1800,newest@".
// Times come from KAVASSIST_TEST_CLOCK when it is set, as KAV assist's do.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "kavassist/forms/ansi_file.h"
#include "kavassist/forms/clock.h"
#include "kavassist/plan/control_ids.h"

namespace {

namespace forms = kav::forms;

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  return folder.substr(0, folder.find_last_of(L'\\'));
}

void Record(const std::wstring& line) {
  FILE* file = _wfopen((OwnFolder() + L"\\moltrun_record.txt").c_str(), L"ab");
  if (!file) return;
  const std::wstring text = line + L"\n";
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::wstring::npos; start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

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
  if (forms::ReadAnsiLines(OwnFolder() + L"\\MacroParameter.txt", &lines) && !lines.empty()) parameter = lines[0];
  Record(L"PARAM\t" + parameter);
  if (!argv || argc < 3) return 2;
  const std::wstring step = argv[2];
  const std::wstring macro = argv[1];
  LocalFree(argv);
  const std::vector<std::wstring> fields = Split(parameter, L',');
  const std::wstring folder = fields.size() > 6 ? fields[6] : L"";
  std::vector<std::wstring> script;
  forms::ReadAnsiLines(macro, &script);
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

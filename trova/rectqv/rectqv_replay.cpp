// The replay build of RecTqv.dll: the same four entry points, but the events are the lines
// of the file named by TROVA_REC_REPLAY (UTF-8), queued at the start, so that recording
// runs end to end without real input. Low mode leaves out the "C" and "S" lines, as the
// real library does.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "trova/rectqv/rec_queue.h"
#include "trova/rectqv/rectqv_exports.h"

namespace {

std::wstring FromUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

bool IsHighLevelOnly(const std::wstring& line) {
  return line.rfind(L"C,", 0) == 0 || line.rfind(L"S,", 0) == 0;
}

}  // namespace

void WINAPI Start_Rec(BOOL high) {
  rectqv::Queue().Clear();
  wchar_t path[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"TROVA_REC_REPLAY", path, MAX_PATH) == 0) return;
  std::ifstream file{std::filesystem::path(path)};
  std::string raw;
  while (std::getline(file, raw)) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::wstring line = FromUtf8(raw);
    if (line.empty() || ((high & 0xFF) == 0 && IsHighLevelOnly(line))) continue;
    rectqv::Queue().Push(std::move(line));
  }
}

void WINAPI Stop_Rec() {}

const wchar_t* WINAPI Read_Rec() { return rectqv::Queue().Pop(); }

void WINAPI Set_CmdHnd(HWND) {}

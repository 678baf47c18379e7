// The restart record: what a restarting program leaves for the instance it starts
// (EXTR_SECTION/COM_REFILE and the print window's text in SV_COM_H.TMP), and the
// interpreter window's handler of WM_APP_RESTART that writes it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "trova/interp/host/print_window.h"

namespace trova {

class TPrintWindow;


inline constexpr wchar_t kRestartSection[] = L"EXTR_SECTION";
inline constexpr wchar_t kRestartKey[] = L"COM_REFILE";
inline constexpr wchar_t kRestartPrintFile[] = L"SV_COM_H.TMP";
// The scheduler's queue (",row,row") and the windows that already fired a window row.
inline constexpr wchar_t kRestartQueueKey[] = L"COM_RESCJULE";
inline constexpr wchar_t kRestartSeenWindowsFile[] = L"SV_WIN_ARI.TMP";
// A new instance started by a restarted command-line run: it runs nothing by itself.
inline constexpr wchar_t kRebootArgument[] = L"TROVA_REBOOT_$2";

// COM_REFILE: play-again flag, the print window's bounds and caption, then the script
// text (file and parameters), joined by ",".
struct TRestartRecord {
  bool PlayAgain = false;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  std::wstring Caption;
  std::wstring ScriptText;
};

// The caption's commas are written as "<#COMMA>" so that every field keeps its place.
std::wstring FormatRestartRecord(const TRestartRecord& record);
// By field position: empty fields stay in place, missing ones read as 0 or empty; the
// script text is the rest after the sixth comma, commas included.
TRestartRecord ParseRestartRecord(const std::wstring& value);

// The text LoadScriptFile got, as the next instance loads it (blank-separated): a
// CR-separated command line becomes blanks, with a parameter that holds a blank quoted.
std::wstring RestartScriptText(const std::wstring& lastLoadText);

// The per-user files that carry the print window's text and the scheduler's seen
// windows over a restart.
std::wstring RestartPrintFilePath();
std::wstring RestartSeenWindowsPath();

// Installs the handler of WM_APP_RESTART on the interpreter window.
void InstallRestartHandler(TPrintWindow& printWindow);

}  // namespace trova

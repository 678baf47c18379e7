// The open-file dialog with a run count (TUOpenDlgEx): the system's dialog with a child
// template ("DLGTEMP_OPENEX") below which a panel holds the "Number of times:" field.
// Used by the Load button, and later by the launch entry editor and the schedule table.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace trova {

class TUOpenDlgEx {
 public:
  explicit TUOpenDlgEx(HWND owner) : owner_(owner) {}

  // Shows the dialog; true when a file was chosen (FileName holds it). The run count is
  // taken from the field whenever the dialog closes.
  bool Execute();

  std::wstring FileName;
  std::wstring InitialDir;
  // Pairs of description and pattern separated by "|".
  std::wstring Filter = L"TQVScript Files (*.TQV)|*.TQV|All (*.*)|*.*";
  int FilterIndex = 1;
  bool NoDereferenceLinks = false;  // a chosen shortcut is returned as itself
  int32_t kaisuuValue = 1;          // the run count
  int32_t kaisuuMax = 999999999;
  int32_t kaisuuMin = 1;

 private:
  static UINT_PTR CALLBACK HookProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam);
  void CreatePanel(HWND child);
  void PlacePanel(HWND child);
  void ReadCount(HWND child);

  HWND owner_;
  HWND panel_ = nullptr;
};

// The run count the field's text stands for: its digits, kept within min..max (an empty
// or unreadable text gives min).
int32_t RunCountFromText(const std::wstring& text, int32_t min, int32_t max);

}  // namespace trova

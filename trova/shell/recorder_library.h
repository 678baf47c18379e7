// The recorder library RecTqv.dll bound by name: its four entry points, each null when
// missing. Recording needs all four; the Rec button needs Read_Rec.
#pragma once

#include <windows.h>

#include <string>

namespace trova {

class TRecorderLibrary {
 public:
  using StartRecFn = void(WINAPI*)(BOOL high);
  using StopRecFn = void(WINAPI*)();
  using ReadRecFn = const wchar_t*(WINAPI*)();
  using SetCmdHndFn = void(WINAPI*)(HWND window);

  TRecorderLibrary() = default;
  ~TRecorderLibrary();
  TRecorderLibrary(const TRecorderLibrary&) = delete;
  TRecorderLibrary& operator=(const TRecorderLibrary&) = delete;

  // Loads the library (a name is looked up on the standard search path) and resolves the
  // entry points; false when it is missing.
  bool Load(const std::wstring& nameOrPath);
  bool Complete() const { return StartRec && StopRec && ReadRec && SetCmdHnd; }

  StartRecFn StartRec = nullptr;
  StopRecFn StopRec = nullptr;
  ReadRecFn ReadRec = nullptr;
  SetCmdHndFn SetCmdHnd = nullptr;

 private:
  HMODULE module_ = nullptr;
};

}  // namespace trova

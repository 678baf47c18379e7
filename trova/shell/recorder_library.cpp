/*
 * Binds the library's exports by name once and keeps them as function pointers until the
 * destructor frees the module.
 */
#include "trova/shell/recorder_library.h"

namespace trova {

namespace {

template <typename Fn>
Fn Entry(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

TRecorderLibrary::~TRecorderLibrary() {
  if (module_ == nullptr) return;
  // A recording still running ends before its code goes away.
  if (StopRec != nullptr) StopRec();
  FreeLibrary(module_);
}

bool TRecorderLibrary::Load(const std::wstring& nameOrPath) {
  // A second call keeps the first module, whatever path it names.
  if (module_ != nullptr) return true;
  module_ = LoadLibraryW(nameOrPath.c_str());
  if (module_ == nullptr) return false;
  // A missing export leaves its pointer null without making Load fail.
  StartRec = Entry<StartRecFn>(module_, "Start_Rec");
  StopRec = Entry<StopRecFn>(module_, "Stop_Rec");
  ReadRec = Entry<ReadRecFn>(module_, "Read_Rec");
  SetCmdHnd = Entry<SetCmdHndFn>(module_, "Set_CmdHnd");
  return true;
}

}  // namespace trova

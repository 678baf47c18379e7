// The numbered file slots of FOPEN: state only. The file builtins (trova/builtins) read,
// write and free them under TUScript::FileSlotsLock; the end of a run frees them all
// through TScriptServices::CloseFileSlots.
#pragma once

#include <cstdint>
#include <string>

#include "trova/common/textfile.h"

namespace trova {

constexpr int32_t kFileSlotCount = 64;  // file ids 1..64 are slots 0..63

// One slot; free while FileName is empty.
struct TFileHoji {
  int32_t WriteCode = 0;        // EncodingCode FCLOSE writes in; 0: read-only
  bool NoFinalLineBreak = false;
  bool Exclusive = false;
  bool TabCells = false;
  std::wstring FileName;        // ";": lives in memory only, never written
  // Where FGET's last cut cell ended, so that cells read left to right are cut once.
  int32_t CachedRow = -1;
  int32_t CachedColumn = 0;
  std::wstring CachedRest;
  TextLines Lines;
  TextFileStream LockStream;    // held open, shared with nobody, for an exclusive slot

  bool InUse() const noexcept { return !FileName.empty(); }
  void ClearCellCache() noexcept {
    CachedRow = -1;
    CachedColumn = 0;
  }
  // Back to free: lines and the exclusive hold given up.
  void Free() noexcept {
    FileName.clear();
    WriteCode = 0;
    NoFinalLineBreak = Exclusive = TabCells = false;
    ClearCellCache();
    CachedRest.clear();
    TextLines().swap(Lines);
    LockStream.close();
  }
};

}  // namespace trova

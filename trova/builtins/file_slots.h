// The numbered text files of a script: FOPEN reads a file whole into a slot's list of
// lines, FGET, FPUT and FDELLINE work on that list by line and by cell, FCLOSE writes it
// back in one piece; DELETEFILE deletes files by wildcard. The slots live in the
// interpreter object (TUScript::FileSlots); a file id opened on one thread may be used
// on another.
#pragma once

#include <cstdint>
#include <string>

namespace trova {

class TBuiltinFiller;
class TUScript;
struct THensuFmt;
struct TBuiltinArgs;
class Value;

// FOPEN's mode flags (the script constants F_EXISTS .. F_EXCLUSIVE).
constexpr int64_t kFileExists = 1;
constexpr int64_t kFileRead = 2;
constexpr int64_t kFileWrite = 4;
constexpr int64_t kFileWriteFlags = 0x7C;  // F_WRITE .. F_WRITE16
constexpr int64_t kFileNoFinalBreak = 128;
constexpr int64_t kFileTabCells = 256;
constexpr int64_t kFileExclusive = 512;

// FOPEN, FCLOSE, FGET, FPUT and FDELLINE (by args.Id). The slot work runs under
// FileSlotsLock; its reports are made after the lock is given up, since a script
// thread's box is shown by the GUI thread, which may be waiting for that lock.
void FileBuiltins(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope);

// The end of a run: every slot freed without writing, every exclusive hold given up.
void CloseFileSlots(TUScript& s);

// Fills the rows of FOPEN, FCLOSE, FGET, FPUT, FDELLINE and DELETEFILE.
void RegisterFileBuiltins(TBuiltinFiller& fill);

}  // namespace trova

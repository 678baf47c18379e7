/*
 * Implements the script's file builtins on a fixed table of slots that hold whole files as lists
 * of lines. OpenFile fills a free slot and returns its id; GetCell, PutCell and DeleteLine work on
 * the lines in memory; CloseFile writes them back if the slot is writable and then gives it up.
 * FileBuiltins sends a call to the function its id asks for, and each of these takes FileSlotsLock
 * itself. Messages from opening, closing and putting wait in a TFileReport until the function has
 * returned and the lock is free.
 */
#include "trova/builtins/file_slots.h"

#include <windows.h>

#include <string>

#include "trova/builtins/file_cells.h"
#include "trova/common/critical_section.h"
#include "trova/common/paths.h"
#include "trova/common/text_routines.h"
#include "trova/common/textfile.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/base/script_raise.h"
#include "trova/interp/base/text_scan.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/builtin_args.h"
#include "trova/interp/host/error_report.h"
#include "trova/interp/threads/ask_abort.h"

namespace trova {
namespace {

// Stands in FileName for a slot opened with an empty path; CloseFile compares against it and skips
// the write.
constexpr wchar_t kMemoryOnly[] = L";";

// What a file builtin reports once FileSlotsLock is given up.
struct TFileReport {
  // Empty means there is nothing to report.
  std::wstring Message;
  bool Catchable = true;
  bool AskAbort = false;  // a failed write the user may pass over
};

// The open slot of a file id, or nullptr.
TFileHoji* OpenSlot(TUScript& s, int64_t id) {
  // Ids count from 1 and the table from 0, so id 1 is slot 0. An id out of range and an id whose
  // slot is not in use look the same to the caller.
  if (id < 1 || id > kFileSlotCount) return nullptr;
  TFileHoji& slot = s.FileSlots[size_t(id - 1)];
  return slot.InUse() ? &slot : nullptr;
}

// A path ending in a separator asks for a directory and is tested without that separator; any
// other path has to be a file.
bool PathExists(const std::wstring& path) {
  if (path.empty()) return false;
  const wchar_t last = path.back();
  if (last != L'\\' && last != L'/') return FileExists(path);
  return DirectoryExists(path.substr(0, path.size() - 1));
}

// The write code after FOPEN's flags: F_WRITE keeps the code read (4 for a new file);
// a later F_WRITEn wins over an earlier one; no write flag at all makes the slot read-only.
int32_t WriteCodeOf(int64_t mode, int32_t codeRead) {
  // The result 0 is what PutCell refuses and CloseFile does not write.
  int32_t code = (mode & kFileWrite) ? (codeRead == 0 ? int32_t(kEncodingAnsiDetect) : codeRead) : 0;
  for (int32_t flag : {kEncodingAnsi, kEncodingUtf8, kEncodingUtf8Bom, kEncodingUtf16Le})
    if (mode & flag) code = flag;
  return code;
}

// Reads the file into the slot as FOPEN's mode asks; false when FOPEN fails (-1).
bool ReadForOpen(TFileHoji& slot, const std::wstring& path, int64_t mode, int32_t& codeRead) {
  const bool exclusive = (mode & kFileExclusive) != 0, writable = (mode & kFileWriteFlags) != 0;
  // With neither read nor exclusive asked for there is nothing to load, and the open succeeds only
  // if the slot is to be written.
  if (!(mode & (kFileRead | kFileExclusive))) return writable;
  // A missing file is fine for a writer, which starts with no lines. An exclusive writer still
  // goes on to the read call, because that is where LockStream is handed over.
  if (!FileExists(path) && !(writable && exclusive)) return writable;
  const unsigned openMode = unsigned(mode & (kFileRead | kFileWriteFlags | kFileExclusive));
  // The mode bits are passed on unchanged, so the script's flags and the reader's flags must keep
  // the same values; the build stops if they drift apart.
  static_assert(kFileRead == kOpenReadWrite && kFileExclusive == kOpenKeep &&
                kFileWriteFlags == kOpenEncodingBits);
  // The reader returns true on failure, hence the negation.
  return !ReadTextFileRetry(path, slot.Lines, codeRead, openMode, exclusive ? &slot.LockStream : nullptr);
}

void OpenFile(TUScript& s, const TBuiltinArgs& args, Value& result, TFileReport& report) {
  int64_t mode = args.Int(1);
  if (mode == 0) mode = kFileRead;
  const std::wstring path(Trimmed(StripQuotes(args.Text(0))));
  // An exact comparison: the existence test applies only when no other flag is set, and it takes
  // neither the lock nor a slot.
  if (mode == kFileExists) {
    result = PathExists(StripQuotes(args.Text(0))) ? s.TrueValue : s.FalseValue;
    return;
  }
  // Held from the search for a free slot until the slot is filled, so that two threads cannot pick
  // the same one.
  CsGuard lock(s.FileSlotsLock);
  int32_t index = 0;
  while (index < kFileSlotCount && s.FileSlots[size_t(index)].InUse()) ++index;
  if (index == kFileSlotCount) {
    report.Message = std::wstring(Msg(L"Error: It exceeded maximum FILE_OEPN number =",
                                      L"Error: 最大FILE_OEPN数=")) +
                     std::to_wstring(kFileSlotCount) + (InterpJapanese() ? L" を超えました" : L"");
    result = Value::Int32(0);
    return;
  }
  TFileHoji* slot = &s.FileSlots[size_t(index)];
  slot->Free();
  if (!(mode & (kFileRead | kFileExclusive | kFileWriteFlags))) {
    report.Message = Msg(L"Error of the file open mode", L"ファイルオープンモードの間違い");
    report.Catchable = false;
    result = Value::Int32(-1);
    return;
  }
  int32_t codeRead = 0;
  if (!ReadForOpen(*slot, path, mode, codeRead)) {
    slot->Free();
    result = Value::Int32(-1);
    return;
  }
  slot->FileName = path.empty() ? std::wstring(kMemoryOnly) : path;
  slot->WriteCode = WriteCodeOf(mode, codeRead);
  slot->NoFinalLineBreak = (mode & kFileNoFinalBreak) != 0;
  slot->Exclusive = (mode & kFileExclusive) != 0;
  slot->TabCells = (mode & kFileTabCells) != 0;
  // The id is the index plus 1, which OpenSlot subtracts again.
  result = Value::Int32(index + 1);
}

void CloseFile(TUScript& s, const TBuiltinArgs& args, Value& result, TFileReport& report) {
  // An id that is not open also counts as closed successfully.
  result = s.TrueValue;
  CsGuard lock(s.FileSlotsLock);
  TFileHoji* slot = OpenSlot(s, args.Int(0));
  if (!slot) return;
  // The one place where changed lines go to disk. The writer returns true on failure, so the block
  // below handles a failed write.
  if (slot->FileName != kMemoryOnly && slot->WriteCode > 0 &&
      WriteTextFileRetry(slot->FileName, slot->Lines, slot->WriteCode, slot->Exclusive,
                         slot->NoFinalLineBreak, &slot->LockStream)) {
    result = s.FalseValue;
    // With a nonzero second argument the script learns of the failure only from the returned false
    // value.
    if (args.Int(1) == 0) {
      report.Message = slot->FileName + L"：Can't be written in";
      report.AskAbort = true;
    }
  }
  // The slot is given up whether or not the write succeeded.
  slot->Free();
}

void GetCell(TUScript& s, const TBuiltinArgs& args, Value& result) {
  const int64_t row = args.Int(1);
  // Set before the slot is looked up, so a count or whole-text request on an id that is not open
  // gives -1. For other rows the result stays as it was passed in.
  if (row < 0) result = Value::Int32(-1);
  CsGuard lock(s.FileSlotsLock);
  TFileHoji* slot = OpenSlot(s, args.Int(0));
  if (!slot) return;
  const int64_t count = int64_t(slot->Lines.size());
  if (row == 0 || row > count) return;
  // Row -1 asks for the number of lines, any lower row for the whole text, and a row within the
  // file for one cell.
  if (row == -1) result = Value::Int32(int32_t(count));
  else if (row < -1) result = Value::Str(JoinLines(slot->Lines));
  else result = ReadCell(*slot, int32_t(row), args.Int(2), args.Int(3));
}

[[noreturn]] void RaiseIndexOutOfBounds(int64_t index) {
  throw ScriptRaise(L"List index out of bounds (" + std::to_wstring(index) + L")");
}

void PutCell(TUScript& s, const TBuiltinArgs& args, TFileReport& report) {
  const int64_t row = args.Int(2), column = args.Int(3);
  CsGuard lock(s.FileSlotsLock);
  TFileHoji* slot = OpenSlot(s, args.Int(0));
  if (!slot) {
    report.Message = Msg(L"File can't open or File ID is wrong",
                         L"ファイルがオープン出来てない、もしくはファイルIDが違う");
    return;
  }
  // Row -2 and column -1 are the negative values with a meaning of their own. The upper limits are
  // tested before the row and column are used as sizes.
  if ((row < 0 && row != -2) || column < -1 || row > INT32_MAX || column > INT32_MAX) return;
  // The cached rest belongs to a line that may be about to change; without this a later FGET could
  // return old text.
  slot->ClearCellCache();
  if (slot->WriteCode == 0) {
    report.Message = Msg(L"It can't be written= ", L"書き込む事は出来ません= ") + slot->FileName;
    return;
  }
  const wchar_t delimiter = slot->TabCells ? L'\t' : L',';
  const std::wstring& value = args.Text(1);
  TextLines& lines = slot->Lines;
  const int64_t count = int64_t(lines.size());
  // Row 0 appends a line. Column 3 puts two delimiters in front of the value, while columns up to
  // 1 add the bare value.
  if (row == 0) {
    lines.push_back(column >= 2 ? std::wstring(size_t(column - 1), delimiter) + value : value);
  } else if (row == -2) {
    // Replaces the whole content with the lines of the value.
    lines = SplitLines(value);
  } else if (column == -1) {
    // Inserting at count + 1 appends. The message counts from 0, so row 7 in a file of 3 lines
    // reports index 6.
    if (row > count + 1) RaiseIndexOutOfBounds(row - 1);
    lines.insert(lines.begin() + (row - 1), value);
  } else {
    std::wstring line = column == 0 ? value
                                    : ReplaceCell(row <= count ? std::wstring_view(lines[size_t(row - 1)])
                                                               : std::wstring_view(),
                                                  column, value, args.Int(4), delimiter);
    if (count < row) {
      lines.reserve(size_t(row));  // a failure here leaves the list as it was
      lines.resize(size_t(row));
    }
    lines[size_t(row - 1)] = std::move(line);
  }
}

void DeleteLine(TUScript& s, const TBuiltinArgs& args) {
  CsGuard lock(s.FileSlotsLock);
  TFileHoji* slot = OpenSlot(s, args.Int(0));
  if (!slot) return;
  slot->ClearCellCache();
  const int64_t row = args.Int(1);
  // A row outside the file deletes nothing and reports nothing.
  if (row >= 1 && row <= int64_t(slot->Lines.size())) slot->Lines.erase(slot->Lines.begin() + (row - 1));
}

// Has already reported the error when it returns true, so the caller just leaves.
bool TooManyArguments(TUScript& s, const TBuiltinArgs& args, int32_t most, THensuFmt& scope) {
  if (args.Count <= most) return false;
  ScriptError(s, Msg(L"Too many argument", L"引数の数が多すぎます"), scope, false, false);
  return true;
}

void DeleteFileHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  if (TooManyArguments(s, args, 1, scope)) return;
  result = DeleteMatchingFiles(args.Text(0)) ? s.TrueValue : s.FalseValue;
}

}  // namespace

void FileBuiltins(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt& scope) {
  // The ids are looked up by name once, on the first call, and kept for later ones.
  static const int32_t kOpen = BuiltinIdOf(L"FOPEN"), kClose = BuiltinIdOf(L"FCLOSE"),
                       kGet = BuiltinIdOf(L"FGET"), kPut = BuiltinIdOf(L"FPUT");
  const int32_t id = args.Id;
  // FGET and FPUT take more than two arguments and are left out of this limit.
  if (id != kGet && id != kPut && TooManyArguments(s, args, 2, scope)) return;
  TFileReport report;
  if (id == kOpen) OpenFile(s, args, result, report);
  else if (id == kClose) CloseFile(s, args, result, report);
  else if (id == kGet) GetCell(s, args, result);
  else if (id == kPut) PutCell(s, args, report);
  else DeleteLine(s, args);
  if (report.Message.empty()) return;
  if (report.AskAbort) AskAbort(s, report.Message, scope);
  else ScriptError(s, report.Message, scope, false, report.Catchable);
}

// Frees the slots without the write step of CloseFile, so a script has to call FCLOSE to save its
// changes.
void CloseFileSlots(TUScript& s) {
  CsGuard lock(s.FileSlotsLock);
  for (TFileHoji& slot : s.FileSlots) slot.Free();
}

void RegisterFileBuiltins(TBuiltinFiller& fill) {
  // The five names share one handler, which tells them apart by args.Id; an id it does not compare
  // is treated as FDELLINE.
  for (const wchar_t* name : {L"FOPEN", L"FCLOSE", L"FGET", L"FPUT", L"FDELLINE"}) fill.Fill(name, &FileBuiltins);
  fill.Fill(L"DELETEFILE", &DeleteFileHandler);
}

}  // namespace trova

// The interpreter object: every piece of interpreter state (prepared program, name
// tables, global scope, per-thread records, locks, run flags, options, log state).
// Operations live in free functions grouped by purpose (evaluator, variables,
// declarations, preparation, executor ...) that take the TUScript and the caller's scope.
// Only the state is declared here; construction and teardown, which need every part of
// the interpreter, live with the interpreter put together (run/script_setup.cpp).
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "trova/common/critical_section.h"
#include "trova/common/value.h"
#include "trova/common/win_handle.h"
#include "trova/interp/base/prepared_program.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/file_hoji.h"
#include "trova/interp/core/interp_hooks.h"
#include "trova/interp/core/object_numbers.h"
#include "trova/interp/core/scope.h"
#include "trova/interp/core/services.h"

namespace trova {

class TUHashedStrList;
class TUZHash;
class CreThread;
class ExprCache;
class TPrintWindow;
class TShellServices;
class TGuiHandOver;

constexpr int kMaxScriptThreads = 64;
constexpr int kThreadRecordCount = kMaxScriptThreads + 1;
constexpr uint8_t kAbortReporting = 2;

// A ProcEntries entry read: kind bits (1 FUNCTION, 2 PROCEDURE) and header line.
struct TProcEntry {
  int32_t Kind = 0;
  int32_t Header = -1;
};

// Flags set by OPTION lines; in force for a whole run.
struct TOptionFlags {
  uint8_t Explicit = 0;
  uint8_t SameStr = 0;
  uint8_t OptPublic = 0;
  uint8_t SpecialChar = 0;
  uint8_t ShortCircuit = 0;
  uint8_t OnlySapi = 0;
  uint8_t RoundValue = 0;
  uint8_t DlgNoForm = 0;
  uint8_t OptFinally = 0;
  uint8_t FixBalloon = 0;
};

class TUScript {
 public:
  TUScript();   // builds every table (builtin names, predefined constants, maps, locks)
  ~TUScript();  // ends the script threads, then frees everything
  TUScript(const TUScript&) = delete;
  TUScript& operator=(const TUScript&) = delete;

  // --- prepared program (written only by the preparation pass, read-only during a run)
  std::vector<std::wstring> PreparedLines;       // index = global line number
  std::vector<std::wstring> SourceMap;           // "number,source text", masked
  // The header lines of included files with the file-name prefix of their error
  // locations, in line order; built at the end of a preparation (IndexIncludedFiles).
  std::vector<std::pair<int32_t, std::wstring>> IncludedFileHeaders;
  bool IncludedFilesIndexed = false;
  std::unique_ptr<TUHashedStrList> ProcNames;    // -> index into ProcEntries
  std::vector<std::wstring> ProcEntries;         // "kind,header line"
  std::unique_ptr<TUHashedStrList> ModuleNames;  // -> constructor order
  std::unique_ptr<TUHashedStrList> DllFuncNames; // -> index into DllFuncDecls
  std::vector<std::wstring> DllFuncDecls;
  std::unique_ptr<TUHashedStrList> TextBlockNames;
  std::vector<std::wstring> TextBlockTexts;
  std::unique_ptr<TUHashedStrList> ConstNames;   // -> index into ConstValues
  std::vector<Value> ConstValues;
  std::vector<uint8_t> PairedLines;              // per prepared line, during pairing only
  std::wstring CurrentLoadLine;                  // line under analysis (load-time error location)
  std::vector<PreparedLineInfo> PreparedInfo;    // per prepared line its parsed form (BlockLine fields)
  std::vector<TProcEntry> ProcTable;             // ProcEntries read once (same positions)

  // --- builtin tables (built once)
  TBuiltinCatalogue Builtins;                        // one row per builtin id
  std::unique_ptr<TUHashedStrList> BuiltinNames;     // name -> builtin id (the catalogue's names)
  std::unique_ptr<TUZHash> BuiltinConstTable;        // predefined constant -> value

  // --- scopes and threads
  THensuFmt GlobalScope;        // main-level and PUBLIC variables, global hash tables
  THensuFmt GlobalScopeBackup;  // copy of GlobalScope for repeated runs
  std::vector<uint8_t> ModulePrivateVars;    // per GlobalScope variable
  std::vector<uint8_t> ModulePrivateHashes;  // per global hash table
  std::vector<uint8_t> CheckVarFlags;        // per variable of the checked scope
  std::array<TMainTrd, kThreadRecordCount> ThreadRecords;
  // Slot entries are written under ThreadSlotLock; a script thread reads its own slot
  // without it (its entry is set before it starts and cleared only after it finished).
  std::array<CreThread*, kMaxScriptThreads> ScriptThreads{};  // nil = free slot
  // Threads whose procedure has ended and whose slot is free again, until the system
  // thread is gone too (guarded by ThreadSlotLock).
  std::vector<std::unique_ptr<CreThread>> RetiredThreads;
  std::atomic<int32_t> LiveScriptThreads{0};  // started and not yet finished
  UniqueHandle ScriptThreadEnded;             // auto-reset event: a script thread finished
  // How long the end of a run waits for script threads before it ends them by force.
  int32_t ThreadEndWaitMs = 10000;
  // Work that script threads hand to the GUI thread.
  std::unique_ptr<TGuiHandOver> HandOver;
  DWORD GuiThreadId = 0;

  // --- run flags (read across threads without a lock)
  // The run must end: 1 after an error report; kAbortReporting while the one report of
  // the run is being shown (so a second failing thread stays silent).
  std::atomic<uint8_t> AbortFlag{0};
  std::atomic<uint8_t> ExitExitFlag{0};  // EXITEXIT or POFF ended the script
  std::atomic<int32_t> StopCount{0};     // > 0 while the run is being stopped
  std::atomic<uint8_t> CheckMode{0};     // the syntax checker runs: evaluate nothing
  std::atomic<uint8_t> MainInComCall{0};
  std::atomic<uint8_t> MainInIeCall{0};
  // Bumped by a script thread each time it hands work to the GUI thread: the GUI thread
  // then serves its message queue before its next statement.
  std::atomic<uint32_t> GuiWorkPosted{0};
  // Mouse buttons (left, right, middle) seen down while the GUI thread waited; GETKEYSTATE
  // reads and clears them.
  std::array<std::atomic<uint8_t>, 3> MouseLatch{};

  // --- options
  TOptionFlags OptionFlags;
  int32_t LogFileMode = 0;          // OPTION LOGFILE
  std::wstring OptionLogPath;       // OPTION LOGPATH
  std::wstring SavedLogLinesText;   // limit before OPTION LOGLINES
  std::wstring SavedDefaultFont;    // fonts before OPTION DEFAULTFONT
  std::wstring DialogTitle;         // OPTION DLGTITLE

  // --- values
  Value TrueValue;   // Boolean holding 1
  Value FalseValue;  // Boolean holding 0

  // --- log and print window state
  // Both drop their oldest line as they grow past LogLinesLimit: deques, so that costs
  // nothing per PRINT.
  std::deque<std::wstring> LogBuffer;    // log lines, oldest first
  std::deque<std::wstring> PrintShadow;  // the print window's lines
  std::atomic<uint8_t> LogDirty{0};  // set by any thread's log line, cleared by a write
  int32_t LogLinesLimit = 2000;
  std::wstring LogFileName;       // e.g. TROVA.LOG
  std::wstring LogFontName;
  int32_t LogFontSize = 0;
  std::wstring ExecutablePath;
  std::wstring StartCurrentDir;
  std::vector<std::wstring> HeldButtons;
  uint8_t PrintWindowEnabled = 1;  // PRINT shows the hidden print window
  uint8_t LogWindowPlaced = 0;     // the print window has been placed once
  CriticalSection LogLock;         // one AddLogLine or FlushLog at a time, from any thread
  // The interpreter window with its memo Msrc; nullptr until the program creates it
  // (unit tests run without). Owned by the program entry.
  TPrintWindow* PrintWindow = nullptr;
  // Titles of the print window, the main window, the application window and the stop
  // window; title queries answer the program's own windows from here.
  std::array<std::wstring, 4> OwnWindowTitles;

  // --- the program around the interpreter (nullptr: ShellOf answers as an idle host)
  TShellServices* Shell = nullptr;

  // --- builtin call timing (GUI thread only)
  int64_t BuiltinGapMs = 0;
  int64_t LastBuiltinTick = 0;

  // --- the nine locks, in creation order
  CriticalSection ChkImgLock;
  CriticalSection SpeechRecoLock;
  CriticalSection WinIdLock;
  CriticalSection FileSlotsLock;
  CriticalSection GlobalsLock;
  CriticalSection WindowListLock;
  CriticalSection MouseKeyLock;
  CriticalSection ThreadSlotLock;
  CriticalSection ScKeyPopupLock;

  std::vector<HWND> WinIdTable;  // window id = index + 1; guarded by WinIdLock
  // Objects whose reference numbers arguments handed out this run (VARTYPE turns them
  // back); emptied at the end of the run.
  TObjectNumbers ObjectNumbers;
  std::array<TFileHoji, kFileSlotCount> FileSlots;  // FOPEN's files; guarded by FileSlotsLock

  // --- floating-point control word the script runs with (SET8087CW changes the
  // current one); the math builtins and MOD honour its exception masks and rounding.
  // The processor's own word is never loaded from it: every exception stays masked.
  int32_t SavedFpuControlWord = 0x1332;
  int32_t CurrentFpuControlWord = 0x1332;

  // --- RANDOM's generator: one state drawn by every thread without a lock, seeded when
  // the interpreter is created.
  std::atomic<uint64_t> RandomState{0};
  // COM event bindings in force; while there is one, waits pump every 10 ms.
  std::atomic<int32_t> ComEventBindings{0};

  // --- system facts recorded when the interpreter is created (KINDOFOS)
  int32_t OsKind = 0;
  uint8_t Win64System = 0;
  // --- the processor-load query of CPUUSERATE: open from its first call to the end of
  // the run; the load is sampled by the main window's one-second timer (GUI thread)
  std::atomic<uint8_t> CpuQueryOpen{0};
  std::atomic<int32_t> CpuUseRate{-1};  // percent, -1 when unknown
  void* CpuQuery = nullptr;             // the performance query
  void* CpuCounter = nullptr;           // its processor-time counter

  // --- seams to the other subsystems and to the later parts of the interpreter
  TScriptServices Services;
  TInterpHooks Hooks;

  // --- parsed expressions, shared read-only by all threads
  std::unique_ptr<ExprCache> EvalCache;

  // --- the last reported error (kept for the run's end and for tests)
  std::wstring LastErrorMessage;  // guarded by LastErrorLock
  std::atomic<int32_t> ErrorCount{0};
  CriticalSection LastErrorLock;
};

}  // namespace trova

// The interpreter object put together: TUScript's construction builds every table, fills
// the interpreter's own rows of the builtin catalogue and installs its own hooks and the
// default services; its destruction ends the script threads first.
#include "trova/interp/core/script.h"

#include "trova/common/namemaps.h"
#include "trova/common/os_version.h"
#include "trova/common/strconv.h"
#include "trova/interp/base/expr_cache.h"
#include "trova/interp/base/folder_paths.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/eval/math_builtins.h"
#include "trova/interp/eval/predefined_constants.h"
#include "trova/interp/host/gui_handover.h"
#include "trova/interp/run/default_hooks.h"
#include "trova/interp/run/default_services.h"
#include "trova/interp/threads/script_threads.h"

namespace trova {
namespace {

// TROVA.LOG for trova.exe.
std::wstring LogNameOf(const std::wstring& exePath) {
  const size_t slash = exePath.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? exePath : exePath.substr(slash + 1);
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.erase(dot);
  return AsciiUpperCase(name) + L".LOG";
}

}  // namespace

TUScript::TUScript() {
  ModuleNames = std::make_unique<TUHashedStrList>(false);
  ProcNames = std::make_unique<TUHashedStrList>(false);
  DllFuncNames = std::make_unique<TUHashedStrList>(false);
  TextBlockNames = std::make_unique<TUHashedStrList>(false);
  ConstNames = std::make_unique<TUHashedStrList>(false);
  BuiltinNames = std::make_unique<TUHashedStrList>(false);
  BuiltinConstTable = std::make_unique<TUZHash>(false, false);

  GuiThreadId = GetCurrentThreadId();
  ExecutablePath = RunningProgramPath();
  LogFileName = LogNameOf(ExecutablePath);

  // RANDOM's generator, seeded once from the finest clock there is.
  LARGE_INTEGER counter;
  RandomState = QueryPerformanceCounter(&counter) ? static_cast<uint64_t>(counter.QuadPart)
                                                  : static_cast<uint64_t>(GetTickCount64());

  OsKind = OsKindOf(ReadOsVersion());
  Win64System = RunsOn64BitWindows() ? 1 : 0;

  TrueValue = Value::Bool(true);
  FalseValue = Value::Bool(false);

  RegisterMathBuiltins(Builtins);
  for (int32_t id = 0; id < kBuiltinCount; ++id) BuiltinNames->Add(Builtins.Row(id).Name);
  RegisterBuiltinConstants(*this);

  GlobalScope.VarNames = std::make_unique<TUHashedStrList>(false);
  GlobalScope.HashNames = std::make_unique<TUHashedStrList>(false);
  GlobalScopeBackup.VarNames = std::make_unique<TUHashedStrList>(false);
  GlobalScopeBackup.HashNames = std::make_unique<TUHashedStrList>(false);

  Services = DefaultScriptServices();
  Hooks = DefaultInterpHooks();
  EvalCache = std::make_unique<ExprCache>();
  ScriptThreadEnded.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  HandOver = std::make_unique<TGuiHandOver>(*this);
}

TUScript::~TUScript() {
  // A program that closes in the middle of a run: its threads end before anything they
  // use goes away.
  StopCount = StopCount + 1;
  EndScriptThreads(*this);
  HandOver.reset();
}

}  // namespace trova

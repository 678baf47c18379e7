/*
 * Unpacks the script arguments of EXEC, DOSCMD and POWERSHELL, hands them to the functions that do
 * the work, and stores what comes back as the script's result.
 */
#include "trova/builtins/process_builtins.h"

#include "trova/builtins/console_commands.h"
#include "trova/builtins/process_exec.h"
#include "trova/interp/core/builtin_args_record.h"
#include "trova/interp/core/builtin_catalogue.h"

namespace trova {
namespace {

// An omitted place or size argument is -1.
int32_t GeometryArg(const TBuiltinArgs& args, int32_t i) { return args.Count > i ? args.Int32(i) : -1; }

void ExecHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  // Without a second argument EXEC does not wait for the program's end.
  const int32_t wait = args.Count > 1 ? CheckedInt32(args.Int(1), 0, INT32_MAX) : 0;
  result = Value::Int32(ExecProgram(args.Text(0), wait, GeometryArg(args, 2), GeometryArg(args, 3),
                                    GeometryArg(args, 4), GeometryArg(args, 5), &s));
}

void DosCmdHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  // RunDosCmd fills `result` itself, whereas the PowerShell call returns text that its handler
  // wraps as a string value.
  RunDosCmd(&s, args.Text(0), result, args.Int(1), args.Int(2), args.Int(3));
}

void PowerShellHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  result = Value::Str(RunPowerShell(&s, args.Text(0), args.Int(1), args.Int(2), args.Int(3)));
}

}  // namespace

void RegisterProcessBuiltins(TBuiltinFiller& fill) {
  fill.Fill(L"EXEC", &ExecHandler);
  fill.Fill(L"DOSCMD", &DosCmdHandler);
  fill.Fill(L"POWERSHELL", &PowerShellHandler);
}

}  // namespace trova

/*
 * Gives scripts read, write and delete access to INI keys. Each handler resolves its file argument
 * through ScriptIniFile and passes the result to the shared INI routines. A read sets the result
 * through NumberOrText, while a write or delete sets none and turns a failure into a script error.
 */
#include "trova/builtins/ini_builtins.h"

#include "trova/builtins/file_cells.h"
#include "trova/common/ini.h"
#include "trova/common/paths.h"
#include "trova/interp/base/messages.h"
#include "trova/interp/core/builtin_catalogue.h"
#include "trova/interp/core/script.h"
#include "trova/interp/eval/builtin_args.h"
#include "trova/interp/host/error_report.h"

namespace trova {
namespace {

// A failed write must not pass for a saved setting.
void ReportUnwritten(TUScript& s, const std::wstring& file, THensuFmt& scope) {
  // An empty name stands for the settings file, so the message shows the path from GetIniPath
  // instead of a blank.
  ScriptError(s, Msg(L"It can't be written= ", L"書き込む事は出来ません= ") + (file.empty() ? GetIniPath(file) : file),
              scope, false, true);
}

void ReadIniHandler(TUScript& s, const TBuiltinArgs& args, Value& result, THensuFmt&) {
  result = NumberOrText(ReadIniString(args.Text(0), args.Text(1), ScriptIniFile(s, args.Text(2))));
}

void WriteIniHandler(TUScript& s, const TBuiltinArgs& args, Value&, THensuFmt& scope) {
  const std::wstring file = ScriptIniFile(s, args.Text(3));
  if (!WriteIniString(args.Text(0), args.Text(1), args.Text(2), true, file)) ReportUnwritten(s, file, scope);
}

void DeleteIniHandler(TUScript& s, const TBuiltinArgs& args, Value&, THensuFmt& scope) {
  const std::wstring file = ScriptIniFile(s, args.Text(2));
  if (!DeleteIniKey(args.Text(0), args.Text(1), file)) ReportUnwritten(s, file, scope);
}

}  // namespace

std::wstring ScriptIniFile(const TUScript& s, const std::wstring& file) {
  if (file.empty()) {
    if (ExeMode) return {};
    std::wstring caption = s.OwnWindowTitles[1];
    // Looking for separators as well as the dot protects folder names: "night.tqv" loses its
    // ending, but in "my.dir\conf" the last hit is the backslash and nothing is cut.
    const size_t dot = caption.find_last_of(L".\\/:");
    if (dot != std::wstring::npos && caption[dot] == L'.') caption.erase(dot);
    return caption + L".INI";
  }
  return file.find(L'.') == std::wstring::npos ? file + L".INI" : file;
}

void RegisterIniBuiltins(TBuiltinFiller& fill) {
  fill.Fill(L"READINI", &ReadIniHandler);
  fill.Fill(L"WRITEINI", &WriteIniHandler);
  fill.Fill(L"DELETEINI", &DeleteIniHandler);
}

}  // namespace trova

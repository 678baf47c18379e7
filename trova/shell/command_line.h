// The program's command line and the script text that LoadScriptFile takes apart: the
// script file, its parameters (PARAM_STR) and the repeat option -R<n>.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trova {

// Run modes of the program.
constexpr int32_t kRunInteractive = 0;
constexpr int32_t kRunHandOverPlay = 1;  // "/k": hand the script to a running instance, play it
constexpr int32_t kRunCommandLine = 2;   // a script on the command line: play it, then end
constexpr int32_t kRunHandOverLoad = 3;  // "/l": hand the script over, load only
constexpr int32_t kRunConvert = 9;       // "/a": convert a script file and end

struct TCommandLine {
  int32_t RunMode = kRunInteractive;
  // The first script argument, then each later one after a CR.
  std::wstring CommandLineScript;
  std::wstring ConvertOutFile;  // "/a": the second script argument (the last one wins)
  bool HideMainWindow = false;  // "/NI"
  bool FromBrowserRecorder = false;
};

// `args` are the arguments after the program name, quotes removed. Options count only as
// the first argument; "TROVA_REBOOT_$2" ends the list.
TCommandLine ParseCommandLine(const std::vector<std::wstring>& args);

// The arguments of this process after the program name.
std::vector<std::wstring> ProcessArguments();

// The arguments after the program name of a command line whose quotes only open and
// close arguments (no quote after a backslash, no two quotes in a row), split as the
// system splits them; false, nothing set, for any other line.
bool SplitPlainCommandLine(std::wstring_view line, std::vector<std::wstring>& args);

// A script text as LoadScriptFile receives it (file, then parameters).
struct TScriptText {
  std::wstring File;  // up to and including the first ".TQV", trimmed
  std::wstring Parameters;  // what follows the separator after ".TQV", trimmed
};
// Without ".TQV" in the text, the text's extension becomes ".TQV" first.
TScriptText SplitScriptText(const std::wstring& text);

// Cuts the parameters at CR (crSeparated) or at blanks, never inside double quotes; a
// piece "-R<integer>" sets the repeat count instead of being a parameter; blank-separated
// pieces lose their double quotes.
void SplitScriptParameters(const std::wstring& parameters, bool crSeparated,
                           std::vector<std::wstring>& params, int32_t& repeatCount);

// The text with its extension replaced (or, without one, appended); an empty `ext`
// removes it.
std::wstring ChangeFileExt(const std::wstring& text, const std::wstring& ext);
// The file's extension with its dot, upper-cased; empty without one.
std::wstring UpperFileExt(const std::wstring& path);

// ".\x" and "./x" against the program folder, "..\x" and "../x" against its parent;
// other paths unchanged. `exeDir` ends with a backslash.
std::wstring ResolveExeRelativePath(const std::wstring& path, const std::wstring& exeDir);

}  // namespace trova

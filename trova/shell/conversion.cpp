// The conversion run "/a": a script file is written in the encoded form, UTF-16LE with
// byte-order mark, and the program ends.
#include "trova/shell/conversion.h"

#include <windows.h>

#include "trova/common/textfile.h"
#include "trova/interp/load/reader.h"
#include "trova/shell/command_line.h"
#include "trova/shell/main_window.h"

namespace trova {

bool ConvertScriptFile(TReadTqvFile& reader, const std::wstring& input, const std::wstring& output) {
  std::wstring script = input;
  // An ".ORG" file is the unconverted copy an earlier conversion left: it comes back.
  if (UpperFileExt(script) == L".ORG") {
    CopyFileW(script.c_str(), ChangeFileExt(script, L".TQV").c_str(), FALSE);
  }
  script = ChangeFileExt(script, L".TQV");
  if (!FileExists(script)) return false;
  const std::wstring target = output.empty() ? script : ChangeFileExt(output, L".TQV");
  TextLines lines;
  int32_t encoding = 0;
  if (LoadTextFile(script, lines, encoding)) return false;
  reader.EncodeScript(lines, script, target);
  return !SaveTextFile(target, lines, kEncodingUtf16Le);
}

void TUMain_trova::ConvertCommandLineScript() {
  // Nothing to convert, or nothing written: the caller learns it from the exit code.
  if (!ConvertScriptFile(*ScriptReader, CommandLineScript, ConvertOutFile)) {
    processExitCode_ = kFailedRunExitCode;
  }
}

}  // namespace trova

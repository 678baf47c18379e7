// Exe mode: a built executable plays the script it carries in its resources. The builder
// stored the reader's program text, encoded, behind the validity marker; it is played
// without a syntax check.
#include "trova/shell/exe_mode.h"

#include "trova/interp/load/encoded_script.h"
#include "trova/interp/load/reader.h"
#include "trova/shell/main_window.h"
#include "trova/shell/resources.h"

namespace trova {

bool EmbeddedScriptLines(TReadTqvFile& reader, std::vector<std::wstring>& lines,
                         std::wstring& error) {
  error.clear();
  ReadEmbeddedScript(lines);
  reader.DecodeScript(lines, L"");
  if (!reader.DecodeError.empty()) {
    error = reader.DecodeError;
    lines.clear();
    return false;
  }
  // Anything but our builder's output (a plain text put there by hand, another format)
  // runs nothing.
  if (lines.empty() || lines.front() != kEmbeddedScriptMarker) {
    lines.clear();
    return false;
  }
  lines.erase(lines.begin());
  return true;
}

bool TUMain_trova::ObtainEmbeddedScript(std::vector<std::wstring>& lines) {
  std::wstring error;
  if (EmbeddedScriptLines(*ScriptReader, lines, error)) return true;
  if (!error.empty()) ShowErrorToFront(error);
  return false;
}

std::vector<std::wstring> ExeModeParameters(const std::wstring& commandLineScript) {
  std::vector<std::wstring> params;
  size_t start = 0;
  while (start <= commandLineScript.size()) {
    size_t end = commandLineScript.find(L'\r', start);
    if (end == std::wstring::npos) end = commandLineScript.size();
    if (end > start) params.push_back(commandLineScript.substr(start, end - start));
    start = end + 1;
  }
  return params;
}

}  // namespace trova

// The texts of the session's steps: exposure rows expanded from condition lines, the macro
// parameter line, the step macro's command line, target names for files and commands, and the
// completion notices.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kav::session {

// The rows of ExpList for the condition lines (the first of them at index `firstIndex` of the
// condition list): count rows per line, eight fields each. `lastSeconds` gets the exposure of
// the last line expanded.
std::vector<std::wstring> ExposureRows(const std::vector<std::wstring>& lines, int firstIndex, long* lastSeconds);

// The characters the ANSI code page writes in one byte, trimmed, without any "()".
std::wstring StrCompression(const std::wstring& text);

// The one line of "MacroParameter.txt": the step's fields 1 to 5 (",,,," when empty), the
// profile's set point, image folder and extension, and the compressed target row.
std::wstring MacroParameterLine(const std::wstring& parameter, const std::wstring& setPoint,
                                const std::wstring& imagePath, const std::wstring& extension,
                                const std::wstring& targetRow);

// "<folder>\Moltrun.exe <macro> <step word>", the macro path quoted when it holds a blank.
// Only a .txt macro is run: empty for any other.
std::wstring MacroCommandLine(const std::wstring& programFolder, const std::wstring& macroPath,
                              const std::wstring& stepWord);

// A completion notice read: the text without "@", trimmed, its double blanks made single.
struct Notice {
  std::wstring text;   // as normalised
  std::wstring word;   // the first word
  std::wstring args;   // what follows the first blank
};
Notice ReadNotice(const std::wstring& text);
// Trimmed, every "  " replaced by " " in one pass.
std::wstring NormaliseBlanks(const std::wstring& text);
// The local date-time of "yyyymmddhhnnss", or none when it is no such time.
std::optional<double> StartTimeOf(const std::wstring& digits);

}  // namespace kav::session

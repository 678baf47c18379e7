/*
 * Turns the process's command line into a run mode and a script text, and takes such a text apart
 * into file, parameters and repeat count. ProcessArguments yields the arguments, ParseCommandLine
 * joins script and parameters with CR into one string, SplitScriptText cuts a text at its first
 * ".TQV", and SplitScriptParameters divides the rest; the CR is what keeps an argument with blanks
 * whole on that way. The functions share no state, and the path helpers work on the text alone
 * without asking the disk.
 */
#include "trova/shell/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "trova/common/strconv.h"

namespace trova {

namespace {

constexpr wchar_t kRebootMark[] = L"TROVA_REBOOT_$2";
constexpr wchar_t kBrowserRecorderScript[] = L"RECBROWSE_$TEMP$.TQV";

// Gives -1 for an argument that is no option, which the caller then takes as the script. `hide` is
// written only for "/NI" and "/ni"; a mixed "/Ni" is no option.
int32_t OptionRunMode(const std::wstring& arg, bool& hide) {
  if (arg == L"/k" || arg == L"/K") return kRunHandOverPlay;
  if (arg == L"/l" || arg == L"/L") return kRunHandOverLoad;
  if (arg == L"/a" || arg == L"/A") return kRunConvert;
  if (arg == L"/NI" || arg == L"/ni") {
    hide = true;
    return kRunCommandLine;
  }
  return -1;
}

// The integer after "-R" (at most 99 characters), as the runtime's integer conversion reads it.
bool RepeatOption(const std::wstring& piece, int32_t& count) {
  // Three characters is the least, so "-R" alone stays a parameter and digits[0] below exists.
  // `count` is written only on success.
  if (piece.size() < 3 || piece[0] != L'-' || (piece[1] != L'R' && piece[1] != L'r')) return false;
  const std::wstring digits = piece.substr(2, 99);
  size_t i = (digits[0] == L'-' || digits[0] == L'+') ? 1 : 0;
  if (i == digits.size()) return false;
  int64_t v = 0;
  for (; i < digits.size(); ++i) {
    if (digits[i] < L'0' || digits[i] > L'9') return false;
    v = v * 10 + (digits[i] - L'0');
    // Checked after each digit, so v cannot overflow however long the number is. 2147483648 itself
    // still passes here because "-R-2147483648" is valid; without the minus the range check below
    // refuses it.
    if (v > INT64_C(0x80000000)) return false;
  }
  if (digits[0] == L'-') v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  count = static_cast<int32_t>(v);
  return true;
}

}  // namespace

std::wstring ChangeFileExt(const std::wstring& text, const std::wstring& ext) {
  // The last dot counts only when no separator follows it: in "dir.v2\name" the search stops at
  // the backslash, and the extension is appended.
  const size_t p = text.find_last_of(L".\\/:");
  if (p != std::wstring::npos && text[p] == L'.') return text.substr(0, p) + ext;
  return text + ext;
}

std::wstring UpperFileExt(const std::wstring& path) {
  const size_t p = path.find_last_of(L".\\/:");
  if (p == std::wstring::npos || path[p] != L'.') return {};
  std::wstring ext = path.substr(p);
  for (auto& c : ext) c = static_cast<wchar_t>(towupper(c));
  return ext;
}

TCommandLine ParseCommandLine(const std::vector<std::wstring>& args) {
  TCommandLine cl;
  if (!args.empty()) cl.RunMode = kRunCommandLine;
  bool first = true;
  bool haveScript = false;
  for (const auto& arg : args) {
    // Tested before the option and the script, so the mark also ends the list in first place; the
    // run mode is then already kRunCommandLine.
    if (arg == kRebootMark) break;
    if (first) {
      first = false;
      const int32_t option = OptionRunMode(arg, cl.HideMainWindow);
      if (option >= 0) {
        cl.RunMode = option;
        continue;
      }
    }
    if (!haveScript) {
      // A flag and not a test for an empty script: an empty first argument still takes the
      // script's place, and {"", "a"} gives "\ra".
      haveScript = true;
      cl.CommandLineScript = arg;
      if (UnicodeUpperCase(arg).find(kBrowserRecorderScript) != std::wstring::npos) {
        cl.FromBrowserRecorder = true;
      }
    } else if (cl.RunMode == kRunConvert) {
      cl.ConvertOutFile = arg;
    } else {
      cl.CommandLineScript += L'\r';
      cl.CommandLineScript += arg;
    }
  }
  return cl;
}

namespace {

bool IsArgumentBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

bool SplitPlainCommandLine(std::wstring_view line, std::vector<std::wstring>& args) {
  // With these two pairs ruled out, a quote merely switches quoting and a backslash is an ordinary
  // character. The test comes before any write, so a refused line leaves `args` as it was.
  if (line.find(L"\\\"") != std::wstring_view::npos || line.find(L"\"\"") != std::wstring_view::npos) return false;
  // The program name: up to its closing quote, or to the first blank.
  size_t at = 0;
  if (!line.empty() && line[0] == L'"') {
    at = line.find(L'"', 1);
    if (at == std::wstring_view::npos) {
      args.clear();  // the program name runs to the end: no arguments
      return true;
    }
    ++at;
    if (at < line.size() && !IsArgumentBlank(line[at])) return false;
  } else {
    while (at < line.size() && !IsArgumentBlank(line[at])) ++at;
  }
  std::vector<std::wstring> split;
  while (true) {
    while (at < line.size() && IsArgumentBlank(line[at])) ++at;
    if (at == line.size()) break;
    // Added before its characters are read, so a lone quote at the end of the line still gives an
    // empty argument.
    std::wstring& arg = split.emplace_back();
    bool quoted = false;
    // Quotes may switch in mid-word: a"b c"d becomes the one argument "ab cd", and an unclosed
    // quote runs to the end of the line.
    for (; at < line.size() && (quoted || !IsArgumentBlank(line[at])); ++at) {
      if (line[at] == L'"') quoted = !quoted;
      else arg += line[at];
    }
  }
  args = std::move(split);
  return true;
}

std::vector<std::wstring> ProcessArguments() {
  std::vector<std::wstring> args;
  // The system's splitter lives in the shell library, whose loading costs a start
  // tens of milliseconds: a plain line is split here.
  if (SplitPlainCommandLine(GetCommandLineW(), args)) return args;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) return args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  // The strings lie in the same block as the array, so they are copied before this one call frees
  // both.
  LocalFree(argv);
  return args;
}

TScriptText SplitScriptText(const std::wstring& text) {
  std::wstring t = text;
  std::wstring upper = UnicodeUpperCase(t);
  if (upper.find(L".TQV") == std::wstring::npos) {
    t = ChangeFileExt(t, L".TQV");
    upper = UnicodeUpperCase(t);
  }
  // The position comes from the upper-cased copy but cuts `t`, so `upper` has to be made anew
  // whenever `t` changes, as above.
  const size_t p = upper.find(L".TQV");
  TScriptText result;
  result.File = TrimText(std::wstring_view(t).substr(0, p + 4));
  // Skips exactly one character after ".TQV", whatever it is: "name.TQV\ra\rb" leaves "a\rb".
  if (p + 5 < t.size()) result.Parameters = TrimText(std::wstring_view(t).substr(p + 5));
  return result;
}

void SplitScriptParameters(const std::wstring& parameters, bool crSeparated,
                           std::vector<std::wstring>& params, int32_t& repeatCount) {
  const wchar_t separator = crSeparated ? L'\r' : L' ';
  auto take = [&](std::wstring piece) {
    if (piece.empty()) return;
    // Tested while the quotes are still on the piece, so a quoted "-R3" is a parameter. With
    // several repeat options the last one stays.
    if (RepeatOption(piece, repeatCount)) return;
    if (!crSeparated) std::erase(piece, L'"');
    params.push_back(std::move(piece));
  };
  std::wstring piece;
  bool quoted = false;
  for (wchar_t c : parameters) {
    if (c == L'"') quoted = !quoted;
    if (c == separator && !quoted) {
      take(std::move(piece));
      // A moved-from string has no defined content; clearing it gives the next piece an empty
      // start.
      piece.clear();
    } else {
      piece += c;
    }
  }
  take(std::move(piece));
}

std::wstring ResolveExeRelativePath(const std::wstring& path, const std::wstring& exeDir) {
  std::wstring p = path;
  if (p.starts_with(L".\\") || p.starts_with(L"./")) p = exeDir + p.substr(2);
  if (p.starts_with(L"..\\") || p.starts_with(L"../")) {
    std::wstring parent = exeDir;
    for (auto& c : parent) {
      if (c == L'/') c = L'\\';
    }
    // The closing backslash goes first, or the search below would find it and give the program
    // folder itself: "C:\Apps\Trova\" becomes "C:\Apps\". Without a backslash left, npos + 1 is 0
    // and the parent is empty.
    if (!parent.empty() && parent.back() == L'\\') parent.pop_back();
    parent.resize(parent.rfind(L'\\') + 1);
    p = parent + p.substr(3);
  }
  return p;
}

}  // namespace trova

/*
 * Turns a script into a program of its own. The arguments are parsed into options, the script is
 * loaded with its includes and encoded, and a copy of Trova.exe receives the text and the settings
 * as resources. BuildExecutable does not check the flags and items again, so ParseBuilderArguments
 * has to accept them first. A step that fails returns false and leaves its reason in the error
 * text. The script and the program are checked before the output is touched, so a script that
 * cannot be loaded leaves an earlier output as it was.
 */
#include "trova/tqv2exe/builder.h"

#include <windows.h>

#include "trova/common/paths.h"
#include "trova/common/strconv.h"
#include "trova/common/textfile.h"
#include "trova/interp/load/encoded_script.h"
#include "trova/interp/load/reader.h"

namespace trova::tqv2exe {

namespace {

// The low ten bits of a language identifier are the primary language, and 0x11 is Japanese: 0x0411
// & 0x3FF gives 0x11. The system's language decides, not the user's.
bool Japanese() { return (GetSystemDefaultLangID() & 0x3FF) == 0x11; }

std::wstring Text(const wchar_t* english, const wchar_t* japanese) {
  return Japanese() ? japanese : english;
}

std::wstring FullPath(const std::wstring& path) {
  // With no buffer the call returns the size including the terminating zero, and with a buffer the
  // length without it: for C:\a.tqv first 9, then 8. The resize drops the extra character. If the
  // first call fails, the path is returned unchanged.
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  full.resize(GetFullPathNameW(path.c_str(), n, full.data(), nullptr));
  return full;
}

// Only an argument of two characters can be an option; a longer one that begins with a slash gives
// an empty text here and is taken as the script's name.
std::wstring UpperOption(const std::wstring& arg) {
  return arg.size() == 2 && (arg[0] == L'/' || arg[0] == L'-') ? AsciiUpperCase(arg) : std::wstring();
}

}  // namespace

bool ParseBuilderArguments(const std::vector<std::wstring>& args, TBuildOptions& options,
                           std::wstring& error) {
  // Clears what an earlier call left, since options that are not given are not assigned below.
  options = {};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring option = UpperOption(args[i]);
    if (option == L"/O") {
      options.ShowResult = true;
      continue;
    }
    if (option == L"/F" || option == L"/I" || option == L"/X") {
      if (i + 1 >= args.size()) {
        error = Text(L"The option ", L"\x30AA\x30D7\x30B7\x30E7\x30F3 ") + args[i] +
                Text(L" needs a value.", L" \x306B\x306F\x5024\x304C\x5FC5\x8981\x3067\x3059\x3002");
        return false;
      }
      // Moving the index here keeps the value from being read as the script. It is taken whatever
      // it looks like: in "/X /O" the output is named "/O". When an option is repeated, the last
      // value stays.
      const std::wstring& value = args[++i];
      if (option == L"/F") options.Flags = value;
      if (option == L"/I") options.Inherit = value;
      if (option == L"/X") options.Output = value;
      continue;
    }
    if (!option.empty() && option[0] == L'/' && args[i][0] == L'/') {
      error = Text(L"Unknown option: ", L"\x4E0D\x660E\x306A\x30AA\x30D7\x30B7\x30E7\x30F3: ") + args[i];
      return false;
    }
    if (!options.Script.empty()) {
      error = Text(L"Only one script can be built at a time: ",
                   L"\x30B9\x30AF\x30EA\x30D7\x30C8\x306F\x4E00\x3064\x3060\x3051\x3067\x3059: ") + args[i];
      return false;
    }
    options.Script = args[i];
  }
  if (options.Script.empty()) {
    error = Text(L"No script given.", L"\x30B9\x30AF\x30EA\x30D7\x30C8\x304C\x6307\x5B9A\x3055\x308C\x3066\x3044\x307E\x305B\x3093\x3002") +
            L"\nTqv2Exe [/O] script.tqv [/F STILM] [/I \"position;stopkey;loglines;font\"] [/X out.exe]";
    return false;
  }
  // Unlike the option names, the letters are not folded to upper case, so "/f s" is refused.
  // Blanks and an empty text pass.
  for (wchar_t c : options.Flags) {
    if (c != L'S' && c != L'T' && c != L'I' && c != L'L' && c != L'M' && c != L' ') {
      error = Text(L"Unknown letter in /F: ", L"/F \x306E\x6587\x5B57\x304C\x4E0D\x660E\x3067\x3059: ") +
              std::wstring(1, c) + L" (S, T, I, L, M)";
      return false;
    }
  }
  // Items are the separators plus one, and commas belong to an item: "749,636;2,2;2000;," has
  // three semicolons and passes with four items, "1;2;3;4;5" has five and is refused.
  size_t items = 1;
  for (wchar_t c : options.Inherit) items += c == L';' ? 1 : 0;
  if (items > 4) {
    error = Text(L"/I takes at most four items separated by \";\": position;stopkey;loglines;font",
                 L"/I \x306F \";\" \x533A\x5207\x308A\x3067\x6700\x5927\x56DB\x9805\x76EE\x3067\x3059: position;stopkey;loglines;font");
    return false;
  }
  return true;
}

std::wstring OutputPath(const TBuildOptions& options) {
  if (!options.Output.empty()) return FullPath(options.Output);
  std::wstring path = FullPath(options.Script);
  // The separators are searched along with the dot so that a dot in a folder name is not cut:
  // C:\my.dir\script stops at the backslash and becomes C:\my.dir\script.exe.
  const size_t dot = path.find_last_of(L".\\/");
  if (dot != std::wstring::npos && path[dot] == L'.') path.resize(dot);
  return path + L".exe";
}

std::string TextResourceBytes(const std::wstring& text) {
  return EncodeText(text.empty() ? std::wstring(L" ") : text, kEncodingUtf16Le);
}

bool EmbeddedScriptText(const std::wstring& script, std::wstring& text, std::wstring& error) {
  // Made absolute before the current folder changes below; a relative name would afterwards point
  // somewhere else.
  const std::wstring path = FullPath(script);
  if (!FileExists(path)) {
    error = Text(L"Script not found: ", L"\x30B9\x30AF\x30EA\x30D7\x30C8\x304C\x898B\x3064\x304B\x308A\x307E\x305B\x3093: ") + path;
    return false;
  }
  // CALL names of the main file are relative to its folder, as when Trova plays it.
  wchar_t saved[MAX_PATH * 2] = {};
  GetCurrentDirectoryW(MAX_PATH * 2, saved);
  SetCurrentDirectoryW(path.substr(0, path.find_last_of(L"\\/") + 1).c_str());
  TReadTqvFile reader;
  std::vector<std::wstring> lines;
  reader.creUscrptFil(lines, path);
  // The current folder belongs to the whole process, so it is put back before the load error is
  // looked at, and both ways out leave it restored.
  SetCurrentDirectoryW(saved);
  if (!reader.LoadError.empty()) {
    error = reader.LoadError;
    return false;
  }
  // Inserted before the encoding, so the marker is encoded with the program and is the first line
  // again after decoding.
  lines.insert(lines.begin(), kEmbeddedScriptMarker);
  reader.EncodeScript(lines, L"", L"");
  text = JoinLines(lines);
  return true;
}

bool BuildExecutable(const TBuildOptions& options, const std::wstring& trovaExe,
                     std::wstring& output, std::wstring& error) {
  std::wstring script;
  if (!EmbeddedScriptText(options.Script, script, error)) return false;
  if (!FileExists(trovaExe)) {
    error = Text(L"Trova.exe is not beside Tqv2Exe.exe: ",
                 L"Tqv2Exe.exe \x3068\x540C\x3058\x30D5\x30A9\x30EB\x30C0\x306B Trova.exe \x304C\x3042\x308A\x307E\x305B\x3093: ") + trovaExe;
    return false;
  }
  output = OutputPath(options);
  const std::wstring cannotWrite = Text(L"Cannot write ", L"\x66F8\x304D\x8FBC\x3081\x307E\x305B\x3093: ");
  // A script named trova.tqv in the program's own folder gives this path by default, and the copy
  // would then have its source as its target.
  if (EqualsNoCaseAscii(FullPath(trovaExe), output)) {
    error = cannotWrite + output + L": " + Text(L"it is the program itself", L"\x30D7\x30ED\x30B0\x30E9\x30E0\x81EA\x8EAB\x3067\x3059");
    return false;
  }
  // Windows refuses to replace a read-only file; so do we, where the system would not.
  const DWORD attributes = GetFileAttributesW(output.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test an output that does not
  // exist yet would count as read-only.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    error = cannotWrite + output + L": " + SystemErrorText(ERROR_ACCESS_DENIED);
    return false;
  }
  if (!CopyFileW(trovaExe.c_str(), output.c_str(), FALSE)) {
    error = cannotWrite + output + L": " + SystemErrorText(GetLastError());
    return false;
  }
  // All three are written even when the options are empty, so the copy keeps none of the text that
  // Trova.exe itself carries under these names.
  const std::vector<TTextResource> resources = {
      {L"AddScript", TextResourceBytes(script)},
      {L"AddFlg", TextResourceBytes(options.Flags)},
      {L"AddInher", TextResourceBytes(options.Inherit)},
  };
  std::wstring reason;
  if (!WriteTextResources(output, resources, reason)) {
    // Without its resources the copy would look like a finished program but not hold the script.
    // An earlier output of that name was already overwritten by the copy.
    DeleteFileW(output.c_str());
    error = cannotWrite + output + L": " + reason;
    return false;
  }
  return true;
}

}  // namespace trova::tqv2exe

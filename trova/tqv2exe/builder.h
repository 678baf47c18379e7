// The script-to-exe builder: a copy of Trova.exe that carries one script (encoded, behind
// the validity marker) with its option letters and inherited settings in the TEXT
// resources AddScript, AddFlg and AddInher.
#pragma once

#include <string>
#include <vector>

namespace trova::tqv2exe {

// Tqv2Exe.exe [/O] script.tqv [/F letters] [/I "pos;stopkey;loglines;font"] [/X out.exe]
struct TBuildOptions {
  bool ShowResult = false;  // /O: the result path is shown in a box (the tool menu's start)
  std::wstring Script;
  std::wstring Flags;     // /F: any of S, T, I, L, M
  std::wstring Inherit;   // /I: up to four items separated by ";"
  std::wstring Output;    // /X: default the script's name with ".exe", beside it
};

// Options are recognised anywhere and in either case; the first other argument is the
// script. False with a message for a missing script, a missing option value, an unknown
// option or letter, or more than four /I items.
bool ParseBuilderArguments(const std::vector<std::wstring>& args, TBuildOptions& options,
                           std::wstring& error);

// The output path the options give (absolute).
std::wstring OutputPath(const TBuildOptions& options);

// The AddScript text: the reader's program text of the script (includes expanded),
// behind the marker, encoded. False with a message when the script cannot be read.
bool EmbeddedScriptText(const std::wstring& script, std::wstring& text, std::wstring& error);

// Copies `trovaExe` to the output and writes the three resources in the language(s) the
// copy already carries them. False with a message; a half-written output is removed.
bool BuildExecutable(const TBuildOptions& options, const std::wstring& trovaExe,
                     std::wstring& output, std::wstring& error);

// TEXT resources as the runner reads them: UTF-16LE with byte-order mark; an empty text
// becomes a single blank, as the plain program carries it.
std::string TextResourceBytes(const std::wstring& text);

// Replaces the named TEXT resources of an executable file, each in every language the
// file carries it in (a new one goes in as language-neutral).
struct TTextResource {
  const wchar_t* Name;
  std::string Bytes;
};
bool WriteTextResources(const std::wstring& exe, const std::vector<TTextResource>& resources,
                        std::wstring& error);

}  // namespace trova::tqv2exe

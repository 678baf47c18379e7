// The TEXT resources a built executable carries: the embedded script (AddScript), its
// option letters (AddFlg) and inherited settings (AddInher). The plain program carries
// each as a single blank.
#pragma once

#include <string>
#include <vector>

namespace trova {

// The whole TEXT resource of that name; empty when it does not exist.
std::wstring ReadTextResource(const wchar_t* name);

// Loads AddScript into the lines; true when it is not blank (exe mode).
bool ReadEmbeddedScript(std::vector<std::wstring>& lines);

// AddFlg: only the capital letters S, T, I, L and M mean something.
struct TAddFlags {
  bool NoStopWindow = false;  // S
  bool StartHidden = false;   // T
  bool NoIniWrite = false;    // I
  bool NoLogFile = false;     // L
  bool ExeMutex = false;      // M
};
TAddFlags ParseAddFlags(const std::wstring& text);

// Text of a resource or file as a string list reads it: UTF-16LE or UTF-8 after their
// byte-order marks, otherwise the system code page.
std::wstring DecodeResourceText(const char* bytes, size_t size);

// Lines of a text cut at CR LF, CR or LF.
std::vector<std::wstring> SplitTextLines(const std::wstring& text);

}  // namespace trova

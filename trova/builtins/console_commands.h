// DOSCMD and POWERSHELL: a command run through the command interpreter or PowerShell,
// its console output captured through a pipe that is read while the command runs (a
// command that prints more than the pipe holds would otherwise never end).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "trova/common/value.h"

namespace trova {

class TUScript;

// Standard Base64 with padding, without line breaks.
std::wstring EncodeBase64(std::string_view bytes);

// The command text DOSCMD hands to "CMD /C": its lines trimmed, empty ones dropped, the
// rest joined with " & ", and quoted as a whole when it holds a blank (unless it begins
// with two double quotes), so that the command interpreter takes all of it.
std::wstring DosCommandText(const std::wstring& command);

// The output of a PowerShell command as text: UTF-8 when the bytes are valid UTF-8 with
// non-ASCII characters, else the system code page; NUL characters as blanks, the
// encoding prefix removed (utf8Prefix), lone LF made CR LF, a leading byte-order mark
// dropped.
std::wstring DecodePowerShellOutput(std::string_view bytes, bool utf8Prefix);

// DOSCMD. Output is captured when waitLimitMs and show are both 0: then the result is
// the output (mode bit 1: UTF-16 through "CMD /U/C"; else the system code page), or the
// exit code when mode holds 2. The command's standard input is the NUL device. The wait
// serves the script's messages and ends on a stop, leaving the command running and the
// result empty. Otherwise the empty text.
void RunDosCmd(TUScript* s, const std::wstring& command, Value& result, int64_t waitLimitMs, int64_t show,
               int64_t mode);

// POWERSHELL. Output is captured when noWait and show are both 0. The command goes as
// "-EncodedCommand" (Base64 of its UTF-16LE bytes) unless mode holds 1; mode 2 asks for
// UTF-8 output. The program is "powershell", found on the program path.
std::wstring RunPowerShell(TUScript* s, const std::wstring& command, int64_t noWait, int64_t show,
                           int64_t mode);

}  // namespace trova

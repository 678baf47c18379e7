// The texts of the networked outlet box: its request paths, the masked form the program may
// show, its status reply, and the checks of the address, user ID and password settings.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "kavassist/settings_log/outlet_fields.h"

namespace kav::session {

using settings::OutletAddress;
using settings::ReadOutletAddress;

// "/Set.cmd?user=ID+pass=PASSWORD+" + command (the box's protocol carries the password here).
std::wstring OutletRequestPath(const std::wstring& user, const std::wstring& password, const std::wstring& command);
// "cmd=setpower+p6N=1" (on) or "=0" for the outlet index 0..3; "cmd=getpower".
std::wstring SwitchCommand(int index, bool on);
inline constexpr wchar_t kStatusCommand[] = L"cmd=getpower";
// The path with the password replaced by "****": what a status line or a log may show.
std::wstring MaskedRequest(const std::wstring& path);

// The four outlet states of a status reply ("<html>", "</html>" and CR LF removed, parts split
// at ","; a part is on when it ends in "1"); none unless there are exactly four parts.
std::optional<std::array<bool, 4>> OutletStates(const std::string& reply);

}  // namespace kav::session

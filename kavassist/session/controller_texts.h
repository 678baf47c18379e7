// The texts of the controller link: the slew command, the telescope position answered on
// channel 91 and the sync text sent on channel 92.
#pragma once

#include <optional>
#include <string>

namespace kav::session {

// "150,0,0," + the target as HH:MM:SS±DD:MM:SS + "," + its name; commas and control characters
// are dropped from the name so that the controller's fields stay in place.
std::wstring SlewCommand(const std::wstring& targetCoordColon, const std::wstring& targetLine);

// HHhMMmSSs,±DDdMMmSSs of the answer "ra,dec" (whole seconds of time and of arc); none when the
// answer has no ",".
std::optional<std::wstring> TelescopeCoordText(const std::wstring& answer);

// Right ascension (seconds of time) and declination (arc seconds) of a TelescopeCoordText,
// read by character positions.
struct Position {
  long ra = 0, dec = 0;
};
Position PositionOf(const std::wstring& coordText);

// A sync text "ra,dec,file" whose right ascension is 0..86399 s and declination within ±90°:
// the three fields as they will be sent; none otherwise.
struct SyncFields {
  long ra = 0, dec = 0;
  std::wstring file;
  std::wstring text;  // "ra,dec,file" to send
};
std::optional<SyncFields> ReadSyncText(const std::wstring& syncText);

}  // namespace kav::session

// The clean-up of a finished recording: pure text passes over the recorded lines.
#pragma once

#include <string>
#include <vector>

namespace trova {

using TLines = std::vector<std::wstring>;

// The virtual desktop (idle moves outside it become sleeps).
struct TDesktopArea {
  long Left = 0;
  long Top = 0;
  long Width = 0;
  long Height = 0;
};

void DropUnreleasedPresses(TLines& lines);         // L1
void ActivateBeforeFirstClick(TLines& lines);      // L2
void DropMoveBeforeActivation(TLines& lines);      // L4
void IdleMovesToSleeps(TLines& lines, const TDesktopArea& desktop);  // L5
void FoldKeyPresses(TLines& lines);                // L6
void PressBeforePressToClick(TLines& lines);       // L7
void FoldQuickClicks(TLines& lines);               // L8
void RepeatMoveAfterDrag(TLines& lines);           // L9
void MapInputModeKeys(TLines& lines);              // L10
// No moves, capped waits, no trailing activations (never the last line).
void DropExtraMoves(TLines& lines);

// L1..L10 in their order; dropExtraMoves is SET/NotExtraMovRec "1".
void RunLowLevelPasses(TLines& lines, bool dropExtraMoves, const TDesktopArea& desktop);
// H1 and H2: the stop click's traces go, the command poster is declared.
void RunHighLevelPasses(TLines& lines, const std::wstring& recordingCaption);

}  // namespace trova

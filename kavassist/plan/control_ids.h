// Published for outside programs and their stand-ins: how they find KAV assist's main window
// and the hidden controls they reach (the completion box the step macros write into, ...).
// Ids never change; an outside program finds the window by its class and a control by its id.
#pragma once

namespace kav::plan::ids {

inline constexpr wchar_t kMainWindowClass[] = L"frmKAVaps";
inline constexpr wchar_t kSettingsWindowClass[] = L"frmUtility";

// Hidden controls of the main window reached from outside.
inline constexpr int kTxtCompleted = 3001;  // completion notices: "word args@" as its text
inline constexpr int kBtnCompleted = 3002;
inline constexpr int kLblClipBoard = 3003;  // the one target intake
inline constexpr int kCheck1 = 3004;        // set by program sources before an intake

// Visible controls of the main window.
inline constexpr int kCmbCamera = 1101;
inline constexpr int kLblTargetName = 1102;
inline constexpr int kLblCounter = 1103;
inline constexpr int kLblMessage = 1104;
inline constexpr int kLblMessage2 = 1105;
inline constexpr int kLblMessage3 = 1106;
inline constexpr int kProgressBar1 = 1107;
inline constexpr int kBtnExp0 = 1108;
inline constexpr int kOptTimerSelect = 1110;  // optTimerSelect(0..1)
inline constexpr int kBtnACpower = 1120;      // btnACpower(0..3)
inline constexpr int kJobList = 1130;
inline constexpr int kTxtDetail = 1131;
inline constexpr int kAutoCCDlist = 1132;
inline constexpr int kBtnFunction = 1140;     // btnFunction(0..7)
inline constexpr int kBtnUpDown = 1150;       // btnUpDown(0..1)
inline constexpr int kBtnUpDown2 = 1152;      // btnUpDown2(0..1)
inline constexpr int kLblTime = 1160;         // lblTime(0..10)
inline constexpr int kChkPreProc1 = 1175;
inline constexpr int kChkPreProc2 = 1176;
inline constexpr int kChkExp = 1177;
// Frames: Frame1(i) is kFrame1 + i; Frame2 and Frame3 and Frame11 have their own.
inline constexpr int kFrame1 = 1200;
inline constexpr int kFrame2 = 1230;
inline constexpr int kFrame3 = 1231;
inline constexpr int kFrame11 = 1232;

}  // namespace kav::plan::ids

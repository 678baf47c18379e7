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
inline constexpr int kRaDecList = 3005;     // the targets' coordinate texts
inline constexpr int kAllList = 3006;       // the targets' scenario entries
inline constexpr int kText1 = 3007;         // the digit editor's number box
inline constexpr int kLabel5 = 3008;        // Label5(0..1): the picked digit and its step
inline constexpr int kStatusList = 3013;    // the session's status lines (3009 is Label5(1))
inline constexpr int kLblRaDec = 3010;      // the telescope position last received
inline constexpr int kBtnPause = 3011;
inline constexpr int kLblKAVstatus = 3012;  // the controller's status string
inline constexpr int kLblStatus = 3020;     // lblStatus(0..8): the status lamps
inline constexpr int kCommand1 = 3030;      // Command1(0..13): controller commands
inline constexpr int kCommand2 = 3050;      // Command2(0..4)
inline constexpr int kImagePollingLamp = 3060;
inline constexpr int kBtnRelease = 3061;     // btnRelease(0..1): "ReleaseON", "ReleaseOFF"
inline constexpr int kCommand3 = 3062;     // loads the direct camera window without showing it
inline constexpr int kBtnPowerSUB = 3070;    // btnPowerSUB(0..7): outlets on and off
inline constexpr int kBtnExp = 1300;        // btnExp(1..15): the sequence buttons (btnExp(0) is kBtnExp0)

// The extraction dialog (window class frmDiagonal).
inline constexpr int kDiagonalCoordinate = 2001;  // lblCoordinate: the rectangle
inline constexpr int kDiagonalCount = 2002;       // lblCnt
inline constexpr int kDiagonalAdd = 2003;         // btnNGC(1) "リストに追加"
inline constexpr int kDiagonalMessage = 2004;     // lblMessage
inline constexpr int kDiagonalResults = 2005;     // NgcList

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
inline constexpr int kPicStart = 1178;        // picPreProc1, picPreProc2, picExp
inline constexpr int kBtnStartStop = 1181;    // "個別予約"
inline constexpr int kBtnDiagonal = 1182;     // "対角予約"
inline constexpr int kFilterList = 1183;
inline constexpr int kCmbBinning = 1184;
inline constexpr int kCmbDarkframe = 1185;
inline constexpr int kCmbFlatfield = 1186;
inline constexpr int kExpInt = 1187;          // ExpInt(0..3)
inline constexpr int kPicture1 = 1191;        // Picture1(1) is kPicture1 + 1
inline constexpr int kPicture2 = 1193;        // Picture2(0..1)
// Frames: Frame1(i) is kFrame1 + i; Frame2 and Frame3 and Frame11 have their own.
inline constexpr int kFrame1 = 1200;
inline constexpr int kFrame2 = 1230;
inline constexpr int kFrame3 = 1231;
inline constexpr int kFrame11 = 1232;

}  // namespace kav::plan::ids

// Control ids of the settings dialog frmUtility (the GUI tests find its controls by them).
// Control arrays take consecutive ids from their base: element i is base + i.
#pragma once

namespace kav::settings::ids {

inline constexpr int kTab = 100;           // SSTab1; its pages are 101..104
inline constexpr int kFirstPage = 101;
inline constexpr int kOk = 110;            // cmdOkCancel(0)
inline constexpr int kCancel = 111;        // cmdOkCancel(1)
inline constexpr int kNotice = 112;        // the settings problems found at the last load
inline constexpr int kAllCamera = 120;     // lstAllcamera (hidden)
inline constexpr int kCameraSoft = 121;    // lstCameraSoft
inline constexpr int kCameraName = 122;    // txtCameraSoft
inline constexpr int kDefaultCamera = 123; // chkDefaultCamera
inline constexpr int kUpdate = 124;        // cmdUpdate(0..1)
inline constexpr int kText1 = 200;         // Text1(0..12)
inline constexpr int kPicture1 = 220;      // Picture1(0..7)
inline constexpr int kLaunch = 230;        // chkLaunch(0..6)
inline constexpr int kAladin = 240;        // chkAladin(0..1)
inline constexpr int kJpegViewer = 242;
inline constexpr int kHeiten = 243;
inline constexpr int kDomeRendo = 244;
inline constexpr int kStartLimit = 245;
inline constexpr int kDelayTime = 250;
inline constexpr int kLogTiming = 251;     // optLogTiming(0..1)
inline constexpr int kExpTime = 253;       // optExpTime(0..1)
inline constexpr int kImageFileName = 255; // optImageFileName(0..2)
inline constexpr int kSoundList = 260;     // List1
inline constexpr int kSoundLabel = 261;    // lblSound(0)
inline constexpr int kSound = 262;         // cmdSound(0..3)
inline constexpr int kSoundFiles = 266;    // File3
inline constexpr int kFilter = 270;        // txtFilter(0..3)
inline constexpr int kTemp = 275;          // txtTemp(0..2)
inline constexpr int kIPpower = 280;       // txtIPpower(0..3)
inline constexpr int kIPP = 285;           // txtIPP(0..2)
inline constexpr int kReleasePort = 290;   // cmbReleasePort
inline constexpr int kRelayUse = 291;      // chkRelayUse(0..1)
inline constexpr int kRelayPuls = 293;     // chkRelayPuls(0..1)
inline constexpr int kPulsTime = 295;      // txtPulsTime(0..2)
inline constexpr int kReleaseOpen = 298;   // btnReleaseOpen
inline constexpr int kRelaySet = 299;      // btnRelaySet(0..1)
inline constexpr int kMail = 310;          // TxtMail(0..6)
inline constexpr int kMailCheck = 320;     // chkMail(0..4)
inline constexpr int kMailTest = 325;      // cmndTest
inline constexpr int kFocus = 326;         // cmbFocus
inline constexpr int kSendMail = 327;      // lblSendMail: the notice-mail request channel

}  // namespace kav::settings::ids

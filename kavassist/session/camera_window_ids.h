// Published for outside programs and their stand-ins: how they find the direct camera window
// and its buttons. Ids never change; find the window by its class and a button by its id.
#pragma once

namespace kav::session::camera_window_ids {

inline constexpr wchar_t kWindowClass[] = L"frmCamera";

inline constexpr int kBtnConnect = 4001;
inline constexpr int kBtnExposure = 4002;
inline constexpr int kBtnWarmUp = 4003;
inline constexpr int kBtnUnload = 4004;
inline constexpr int kLblTemp = 4010;  // lblTemp(0..2): set, current, target temperature
inline constexpr int kPicture1 = 4020;  // Picture1(0..2): the panels behind them
inline constexpr int kProgressBar1 = 4030;

}  // namespace kav::session::camera_window_ids

// The control libraries the window needs: one instance of each class is created
// when the window loads, so a library that is missing or unregistered stops the load.
#pragma once

namespace pendral {

enum class Placement { ControlsTab, Window };

struct ControlClass {
  const wchar_t* name;    // control name on the window
  const wchar_t* progId;  // class name as the library registers it
  Placement placement;
};

inline constexpr ControlClass kControlClasses[] = {
    {L"DBList1", L"MSDBCtls.DBList", Placement::ControlsTab},
    {L"DBCombo1", L"MSDBCtls.DBCombo", Placement::ControlsTab},
    {L"MaskEdBox1", L"MSMask.MaskEdBox", Placement::ControlsTab},
    {L"RichTextBox1", L"RichTextLib.RichTextBox", Placement::ControlsTab},
    {L"DTPicker1", L"MSComCtl2.DTPicker", Placement::ControlsTab},
    {L"FlatScrollBar1", L"MSComCtl2.FlatScrollBar", Placement::ControlsTab},
    {L"MonthView1", L"MSComCtl2.MonthView", Placement::ControlsTab},
    {L"UpDown1", L"MSComCtl2.UpDown", Placement::ControlsTab},
    {L"Animation1", L"MSComCtl2.Animation", Placement::ControlsTab},
    {L"MMControl1", L"MCI.MMControl", Placement::ControlsTab},
    {L"Winsock1", L"MSWinsockLib.Winsock", Placement::ControlsTab},
    {L"CoolBar1", L"ComCtl3.CoolBar", Placement::ControlsTab},
    {L"SysInfo1", L"SysInfoLib.SysInfo", Placement::ControlsTab},
    {L"PictureClip1", L"PicClip.PictureClip", Placement::ControlsTab},
    {L"MAPIMessages1", L"MSMAPI.MAPIMessages", Placement::ControlsTab},
    {L"MAPISession1", L"MSMAPI.MAPISession", Placement::ControlsTab},
    {L"Inet1", L"InetCtlsObjects.Inet", Placement::ControlsTab},
    {L"MSFlexGrid1", L"MSFlexGridLib.MSFlexGrid", Placement::ControlsTab},
    {L"StatusBar1", L"MSComctlLib.StatusBar", Placement::Window},
    {L"SSTab1", L"TabDlg.SSTab", Placement::Window},
    {L"ImageList1", L"MSComctlLib.ImageList", Placement::Window},
    {L"Toolbar1", L"MSComctlLib.Toolbar", Placement::Window},
    {L"CommonDialog1", L"MSComDlg.CommonDialog", Placement::Window},
};

inline constexpr int kControlClassCount = sizeof(kControlClasses) / sizeof(kControlClasses[0]);

}  // namespace pendral

// Control ids of the shell's dialog templates in trova.rc, shared by the resource
// script and the code (plain defines: the resource compiler reads this file too).
#pragma once

// Options dialog "TFSETSET".
#define IDC_GROUPBOX1 1001
#define IDC_RADOBTN_LOW 1002
#define IDC_RADOBTN_HIGH 1003
#define IDC_CB_YOBUN 1004
#define IDC_CB_SOUTAIM 1005
#define IDC_CHKBX_C2C 1006
#define IDC_GROUPBOX2 1010
#define IDC_LBL_PLAY 1011
#define IDC_LBL_STOP 1012
#define IDC_LBL_REC 1013
#define IDC_LBL_TRAY 1014
#define IDC_LABEL1 1015
#define IDC_LABEL3 1016
#define IDC_LABEL5 1017
#define IDC_LABEL7 1018
#define IDC_COMBOBOX1 1021
#define IDC_COMBOBOX2 1022
#define IDC_COMBOBOX3 1023
#define IDC_COMBOBOX4 1024
#define IDC_COMBOBOX5 1025
#define IDC_COMBOBOX6 1026
#define IDC_COMBOBOX7 1027
#define IDC_COMBOBOX8 1028
#define IDC_GROUPBOX3 1030
#define IDC_SCJUL_BTN 1031

// About box "TFVER".
#define IDC_VER_LABEL1 1101
#define IDC_VER_LBL_DATE 1102
#define IDC_VER_HTPBTN 1103
#define IDC_VER_NEWCKBTN 1104

// Run-count panel of the open dialog (clear of the common dialog's own ids).
#define IDC_OPENEX_PANEL 1301
#define IDC_OPENEX_LABEL 1302
#define IDC_OPENEX_SPINEDIT 1303
#define IDC_OPENEX_UPDOWN 1304
// The common dialog's placeholder for its standard controls, and its file list.
#define IDC_OPENEX_STC32 1119
#define IDC_OPENEX_FILELIST 1120

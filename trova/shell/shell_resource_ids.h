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

// Schedule table "TFSKJYL" (its rows are made in code).
#define IDC_SKJ_LABEL11 1401
#define IDC_SKJ_LABEL22 1402
#define IDC_SKJ_SCROLLBOX 1403
#define IDC_SKJ_CHKSUSPD 1404
#define IDC_SKJ_CHKB 1405
#define IDC_SKJ_PAINTBOX 1406

// Condition editor "TFTIMSETR".
#define IDC_TIM_LBLNO 1501
#define IDC_TIM_RB1 1502
#define IDC_TIM_RB2 1503
#define IDC_TIM_RB3 1504
#define IDC_TIM_RB4 1505
#define IDC_TIM_RB5 1506
#define IDC_TIM_RB6 1507
#define IDC_TIM_RB7 1508
#define IDC_TIM_CBOX1 1510
#define IDC_TIM_CBOX2 1511
#define IDC_TIM_CBOX3 1512
#define IDC_TIM_SPINE1 1513
#define IDC_TIM_SPINE2 1514
#define IDC_TIM_SPINE3 1515
#define IDC_TIM_SPINE4 1516
#define IDC_TIM_UPDOWN1 1517
#define IDC_TIM_UPDOWN2 1518
#define IDC_TIM_UPDOWN3 1519
#define IDC_TIM_UPDOWN4 1520
#define IDC_TIM_LABEL1 1521
#define IDC_TIM_LABEL2 1522
#define IDC_TIM_LABEL3 1523
#define IDC_TIM_LABEL4 1524
#define IDC_TIM_LABEL5 1525
#define IDC_TIM_LABEL6 1526
#define IDC_TIM_DATE 1527
#define IDC_TIM_EDIT1 1528
#define IDC_TIM_EDIT2 1529
#define IDC_TIM_EDIT3 1530
#define IDC_TIM_CHKPROCS 1531

// Launch list "TFMIGIRUN" (its 35 entry rows are made in code).
#define IDC_MIGI_PANEL1 1601
#define IDC_MIGI_GROUPBOX1 1602
#define IDC_MIGI_SCROLLBOX 1603
#define IDC_MIGI_COMBOBOX1 1604
#define IDC_MIGI_COMBOBOX2 1605
#define IDC_MIGI_LABEL1 1606

// Launch entry editor "TFRMKAISO" (its 35 child rows are made in code).
#define IDC_RMK_PANEL1 1701
#define IDC_RMK_CHKPROCS 1702
#define IDC_RMK_GRPBOX_SC 1703
#define IDC_RMK_GRPBOX_KISO 1704
#define IDC_RMK_RB_NASI 1705
#define IDC_RMK_RB_SCRPT 1706
#define IDC_RMK_RB_KAISOU 1707
#define IDC_RMK_LBL_S1 1708
#define IDC_RMK_LBL_S2 1709
#define IDC_RMK_SC_EDIT1 1710
#define IDC_RMK_SC_EDIT2 1711
#define IDC_RMK_SC_SBTN 1712
#define IDC_RMK_LBL_K10 1713
#define IDC_RMK_KAISOMEI 1714
#define IDC_RMK_LBL_K11 1715
#define IDC_RMK_LBL_K12 1716
#define IDC_RMK_SCROLLBOX 1717

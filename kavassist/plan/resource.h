// Resource ids of KAVassist2.exe: the menus and the small dialogs (also used by the .rc file).
#pragma once

#define IDR_MAIN_MENU 100
#define IDR_POPUP_MENU 101
#define IDR_ACCELERATORS 102
#define IDD_OVERLAPPING 110
#define IDD_ABOUT 111
#define IDD_DOCUMENT 112

// Menu items of the main window.
#define IDM_FILE_OPEN 40001
#define IDM_FILE_SAVE_AS 40002
#define IDM_FILE_SAVE 40003
#define IDM_REAL_LOG_FILE 40004
#define IDM_PAST_LOG 40005
#define IDM_IMAGE_FOLDER 40006
#define IDM_LOG_FOLDER 40007
#define IDM_MACRO 40008
#define IDM_FILE_EXIT 40009
#define IDM_ALL 40010
#define IDM_COPY 40011
#define IDM_PASTE 40012
#define IDM_SAME 40013
#define IDM_SELECT 40014
#define IDM_OFFSET 40015
#define IDM_RENAME 40016
#define IDM_UNDO 40017
#define IDM_KOBETU 40018
#define IDM_TAIKAKU 40019
#define IDM_ZAHYOU 40020
#define IDM_UTILITY 40021
#define IDM_TOP 40022
#define IDM_ALADIN_START 40023
#define IDM_ALADIN_END 40024
#define IDM_MANUAL 40025
#define IDM_ABOUT 40026
// "リアルタイムログファイル参照": a command of the main window that no menu shows.
#define IDM_REAL_LOG 40027

// Controls of the small dialogs.
#define IDC_OVERLAP_IMAGE 1001
#define IDC_OVERLAP_LABEL 1002
#define IDC_ABOUT_ICON 1010
#define IDC_ABOUT_TITLE 1011
#define IDC_ABOUT_VERSION 1012
#define IDC_ABOUT_DESCRIPTION 1013
#define IDC_ABOUT_DISCLAIMER 1014
#define IDC_ABOUT_SYSINFO 1015
#define IDC_DOCUMENT_LABEL 1020
#define IDC_DOCUMENT_LIST 1021

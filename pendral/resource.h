// Resource and command ids of Pendral.
#pragma once

#define IDI_PENDRAL 1
#define IDB_TOOLBAR 101
#define IDR_HYOUJI 201
#define IDD_COPY 301

// Menu commands; tests post them as WM_COMMAND.
#define IDM_ENDME 40001
#define IDM_VERME 40002
#define IDT_BUTTON1 40101
#define IDT_BUTTON2 40102

#define IDC_COPY_LABEL1 1001
#define IDC_COPY_LABEL2 1002
#define IDC_COPY_LABEL3 1003

// Controls of the window; tests find them by these ids.
#define IDC_TOOLBAR1 500
#define IDC_SSTAB1 501
#define IDC_STATUSBAR1 502
#define IDC_PAGE_BASE 510  // page n (0-4) of the tab control is IDC_PAGE_BASE + n
#define IDC_TEXT_BASE 1000   // Text n  = IDC_TEXT_BASE + n  (n = 1..40)
#define IDC_LABEL_BASE 1100  // Label n = IDC_LABEL_BASE + n
#define IDC_LABEL41 2041
#define IDC_LABEL44 2044
#define IDC_LABEL46 2046
#define IDC_LABEL47 2047
#define IDC_LABEL52 2052
#define IDC_FRAME1 3000
#define IDC_FILE1 3001
#define IDC_DIR1 3002
#define IDC_DRIVE1 3003
#define IDC_VSCROLL1 3004
#define IDC_HSCROLL1 3005
#define IDC_LIST1 3006
#define IDC_COMBO1 3007
#define IDC_OPTION1 3008
#define IDC_CHECK1 3009
#define IDC_PICTURE1 3010
#define IDC_COMMAND1 3011

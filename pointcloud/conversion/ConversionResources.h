// Resource and control numbers of the conversion programs' main dialog (shared by the resource
// scripts and the code).
#pragma once

#define IDD_CONVERSION_DIALOG 102
#define IDS_ABOUTBOX 101
#define IDS_SOCKETS_INIT_FAILED 103
#define IDR_MAINFRAME 129
#define IDC_CLIENT_TEXT 1001
#define IDC_FILE_TEXT 1002
#define IDC_CANCEL_BUTTON 1003
#define IDC_PROGRESS 1005
#define IDC_ELAPSED_TEXT 1006
#define IDC_SCAN_TEXT 1007
#define IDC_VALID_TEXT 1008
#define IDC_INVALID_TEXT 1009
#define IDC_TOTAL_TEXT 1010
#define IDM_ABOUTBOX 16

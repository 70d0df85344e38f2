// Resource ids of the scanner program: templates, strings, icon and controls.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_LUSKO_DIALOG 102
#define IDS_SOCKETS_INIT_FAILED 103
#define IDR_MAINFRAME 128
#define IDD_OVLOGON 129

#define IDM_ABOUTBOX 16

// Logon dialog.
#define IDC_BROWSE_TREE 1001
// Control ids have to be unique only within one dialog: 1001 is the browse tree here and the group
// control in the main dialog, and 1020 is used in both as well, so an id means something only
// together with its dialog.
#define IDC_SHOW_ALL 1020

// Main dialog.
#define IDC_INSTRUMENT 1000
#define IDC_GROUP 1001
#define IDC_TARGET 1002
#define IDC_CLOUD 1003
#define IDC_COLLECTION 1004
#define IDC_START_SCAN 1005
#define IDC_PROBE 1006
#define IDC_DEF 1008
#define IDC_TARGET_INC 1009
#define IDC_TARGET_DEC 1010
#define IDC_CLOUD_INC 1011
#define IDC_CLOUD_DEC 1012
#define IDC_GROUP_INC 1013
#define IDC_GROUP_DEC 1014
#define IDC_DOCKING 1015
#define IDC_STL_CHECK 1016
#define IDC_STL_PATH 1017
#define IDC_CLOUD_CHECK 1018
#define IDC_STL_INC 1019
#define IDC_STL_DEC 1020

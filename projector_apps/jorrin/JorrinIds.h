// Resource ids of the program's dialogs (Jorrin.rc).
#pragma once

// Numbers that tie the code to the dialog templates, controls and icon in the resource script, so
// a number changed here must change there too.
#define IDD_OV_CONNECTION 129
#define IDD_BEAM_STEER 130
#define IDD_SELECT_PROJECTOR 131
#define IDD_SELECT_GATEWAY 132

#define IDC_OV_TREE 1001
#define IDC_SHOW_ALL 1002
#define IDC_DEF 1003
#define IDC_MOUSE_AREA 1034
#define IDC_TARGET_DISPLAY 1035
#define IDC_STEER_RADIUS 1049
#define IDC_PROJECTOR_LIST 1053
#define IDC_GATEWAY_LIST 1054
#define IDC_SKIP 1056
#define IDC_AUTO 1057

#define IDI_JORRIN 128

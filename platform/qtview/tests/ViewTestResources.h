/*
 * Gives a dialog template and its controls distinct numbers, 100 and 1001 to 1015, for resource
 * lookups.
 */
#pragma once

#define IDD_LOGON 100
#define IDC_NAME 1001
#define IDC_SECRET 1002
#define IDC_REMEMBER 1003
#define IDC_FAST 1004
#define IDC_SLOW 1005
#define IDC_SPEED 1006
#define IDC_LABEL 1007
#define IDC_TITLE 1008
#define IDC_ICON 1009
#define IDC_SHOWN 1010
#define IDC_NOTES 1011
#define IDC_SITE 1012
#define IDC_ROWS 1013
#define IDC_DONE 1014
#define IDC_HALLS 1015

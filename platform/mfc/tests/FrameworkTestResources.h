// Ids of FrameworkTestResources.rc, shared by the script and the tests.
#define IDD_MAIN 102
#define IDC_CLIENT 1001
#define IDC_FILE 1002
#define IDC_CANCEL 1003
#define IDC_PROGRESS 1005
#define IDC_THROW 1011
#define IDS_ABOUT 101
#define IDS_SOCKETS 103
#define IDD_BUTTONS 104
#define IDC_ENABLE 1020
#define IDC_FIRST 1021
#define IDC_SECOND 1022
#define IDC_THIRD 1023
#define IDC_PLUS 1024
#define IDC_MINUS 1025

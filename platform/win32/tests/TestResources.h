// Ids of the test resource script TestResources.rc, shared by the script and the tests.
#define IDD_STATUS 102
#define IDD_FORM 200
#define IDC_CLIENT 1001
#define IDC_FILE 1002
#define IDC_CANCEL 1003
#define IDC_PROGRESS 1005
#define IDC_NAME 2001
#define IDC_CHECK 2002
#define IDC_RADIO_A 2003
#define IDC_RADIO_B 2004
#define IDC_APPLY 2005
#define IDS_ABOUT 101
#define IDS_SOCKETS 103
#define IDS_LONG 104

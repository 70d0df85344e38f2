// Ids of PlatformDemo.rc.
#define IDD_DEMO 100
#define IDC_STEP 1001
#define IDC_PROGRESS 1002
#define IDC_CANCEL 1003
#define IDS_DONE 101

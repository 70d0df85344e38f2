// Ids of the host browsing tests' dialog.
#define IDD_CONNECT 100
#define IDC_GROUP 1001
#define IDC_TREE 1002
#define IDC_COLLECTION 1004
#define IDC_SHOW_ALL 1114

// Ids of the driver tests' dialogs.
#define IDD_OUTER 100
#define IDD_INNER 101
#define IDC_NAME 10
#define IDC_APPLY 11
#define IDC_OFF 12
#define IDC_SHOWN 13
#define IDC_NESTED 14
#define IDC_CHOICE 15
#define IDC_ROWS 16
#define IDC_SLIDER 17
#define IDC_AUTO 18
#define IDC_NOTE 20

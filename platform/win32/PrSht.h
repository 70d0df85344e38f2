// Property sheets: a frame with OK, Cancel and Apply around pages, each page a child dialog made
// from its template when it is first shown. OK tells the page being left PSN_KILLACTIVE and every
// page created so far PSN_APPLY; Cancel asks PSN_QUERYCANCEL and tells PSN_RESET. A tab click is
// PSM_SETCURSEL. The page array of PSH_PROPSHEETPAGE is read with the stride of PROPSHEETPAGEW as
// declared here (dwSize is not checked: callers written for the 32-bit platform give its sizes).
#pragma once

#include "platform/win32/WinUser.h"

struct PROPSHEETPAGEW;
using LPFNPSPCALLBACKW = UINT(CALLBACK*)(HWND, UINT, PROPSHEETPAGEW*);
using PFNPROPSHEETCALLBACK = int(CALLBACK*)(HWND, UINT, LPARAM);

struct PROPSHEETPAGEW {
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    HINSTANCE hInstance = nullptr;
    union {
        LPCWSTR pszTemplate = nullptr;
        const void* pResource;
    };
    union {
        HICON hIcon = nullptr;
        LPCWSTR pszIcon;
    };
    LPCWSTR pszTitle = nullptr;
    DLGPROC pfnDlgProc = nullptr;
    LPARAM lParam = 0;
    LPFNPSPCALLBACKW pfnCallback = nullptr;
    UINT* pcRefParent = nullptr;
    LPCWSTR pszHeaderTitle = nullptr;
    LPCWSTR pszHeaderSubTitle = nullptr;
    HANDLE hActCtx = nullptr;
    void* hbmHeader = nullptr;
};

struct PROPSHEETHEADERW {
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    HWND hwndParent = nullptr;
    HINSTANCE hInstance = nullptr;
    union {
        HICON hIcon = nullptr;
        LPCWSTR pszIcon;
    };
    LPCWSTR pszCaption = nullptr;
    UINT nPages = 0;
    union {
        UINT nStartPage = 0;
        LPCWSTR pStartPage;
    };
    const PROPSHEETPAGEW* ppsp = nullptr;
    PFNPROPSHEETCALLBACK pfnCallback = nullptr;
    void* hbmWatermark = nullptr;
    void* hplWatermark = nullptr;
    void* hbmHeader = nullptr;
};

struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam = 0;
};

inline constexpr DWORD PSH_PROPSHEETPAGE = 0x00000008;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
inline constexpr DWORD PSH_USECALLBACK = 0x00000100;
inline constexpr DWORD PSH_USEPAGELANG = 0x00200000;
inline constexpr DWORD PSH_NOCONTEXTHELP = 0x02000000;
inline constexpr DWORD PSP_DLGINDIRECT = 0x00000001;
inline constexpr DWORD PSP_USEREFPARENT = 0x00000040;
inline constexpr DWORD PSP_USECALLBACK = 0x00000080;
inline constexpr UINT PSPCB_ADDREF = 0;
inline constexpr UINT PSPCB_RELEASE = 1;
inline constexpr UINT PSPCB_CREATE = 2;
inline constexpr UINT PSCB_INITIALIZED = 1;
inline constexpr UINT PSCB_PRECREATE = 2;
inline constexpr UINT PSN_SETACTIVE = static_cast<UINT>(-200);
inline constexpr UINT PSN_KILLACTIVE = static_cast<UINT>(-201);
inline constexpr UINT PSN_APPLY = static_cast<UINT>(-202);
inline constexpr UINT PSN_RESET = static_cast<UINT>(-203);
inline constexpr UINT PSN_QUERYCANCEL = static_cast<UINT>(-209);
inline constexpr LRESULT PSNRET_NOERROR = 0;
inline constexpr LRESULT PSNRET_INVALID = 1;
inline constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;
inline constexpr UINT PSM_SETCURSEL = WM_USER + 101;
inline constexpr UINT PSM_CHANGED = WM_USER + 104;
inline constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
inline constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
// The index of the page window wParam among the sheet's pages; -1 for a window that is no page.
inline constexpr UINT PSM_HWNDTOINDEX = WM_USER + 130;
// The stand-in's own query, for drivers that would read the sheet's tabs (a headless sheet has no tab
// strip): the caption of page wParam's template, pages not yet made included, into lParam, a
// WCHAR[kPageTitleCapacity] buffer (cut and terminated). The result (DWLP_MSGRESULT) is TRUE for a
// page with a readable template, else FALSE.
inline constexpr UINT PSM_TVX_GETPAGETITLE = WM_USER + 200;
inline constexpr int kPageTitleCapacity = 64;
inline constexpr WPARAM PSBTN_APPLYNOW = 4;
inline constexpr WPARAM PSBTN_OK = 1;
inline constexpr WPARAM PSBTN_CANCEL = 5;
inline constexpr int ID_APPLY_NOW = 0x3021;

// 1 when closed with OK, 0 when cancelled, -1 when the sheet could not be made.
INT_PTR PropertySheetW(const PROPSHEETHEADERW* header);

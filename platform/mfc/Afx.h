// The framework's global functions, and one include for the framework's classes.
#pragma once

#include "platform/mfc/CCmdTarget.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CException.h"
#include "platform/mfc/CMenu.h"
#include "platform/mfc/CProgressCtrl.h"
#include "platform/mfc/CRect.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CWnd.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/WinRes.h"

// A message box with the application's name as caption; its answer (IDOK, IDYES, ...).
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
// The same with a string of the program's string table as text.
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = 0);

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
// The module whose resources the framework's dialogs and strings come from: the program.
HINSTANCE AfxGetResourceHandle();
// The application's name: CWinApp's m_pszAppName, else the program's file name without extension.
LPCTSTR AfxGetAppName();

// The name of a window class whose windows route their messages through their CWnd objects.
LPCTSTR AfxRegisterWndClass(UINT classStyle, void* cursor = nullptr, void* background = nullptr,
                            HICON icon = nullptr);

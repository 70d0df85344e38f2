/*
 * Binds the about box to its dialog template; CDialogEx does the rest.
 */
#include "scanner/lusko/AboutDlg.h"

#include "scanner/instrument/LuskoResources.h"

CAboutDlg::CAboutDlg() : CDialogEx(IDD_ABOUTBOX) {}

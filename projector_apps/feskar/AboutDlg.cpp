#include "projector_apps/feskar/AboutDlg.h"

#include "platform/rudave/TVXLang.h"
#include "projector_apps/feskar/FeskarApp.h"
#include "projector_apps/feskar/FeskarResources.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CString version;
    version.Format(TVXLang.Translate("Version %s").GetString(), GetFeskarApp()->m_version.GetString());
    SetDlgItemText(IDC_VERSION, version);
    // The one-language stand-in of the translation object leaves the dialog's texts as they are.
    return TRUE;
}

/*
 * Fills in the version text when the box opens, from the m_version that InitInstance sets before
 * the main dialog runs.
 */
#include "projector_apps/feskar/AboutDlg.h"

#include "platform/hostlink/TVXLanguageSupport.h"
#include "platform/rudave/TVXLang.h"
#include "projector_apps/feskar/FeskarApp.h"
#include "projector_apps/feskar/FeskarResources.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CString version;
    // The translated text is itself the format, so each translation must keep exactly one %s.
    version.Format(TVXLang.Translate("Version %s").GetString(), GetFeskarApp()->m_version.GetString());
    SetDlgItemText(IDC_VERSION, version);
    TVXLanguageSupport::Translate(this, 1);
    return TRUE;
}

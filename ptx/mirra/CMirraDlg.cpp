#include "CMirraDlg.h"

#include "ConversionResources.h"

BEGIN_MESSAGE_MAP(CMirraDlg, tvx::ConversionDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

CMirraDlg::CMirraDlg() : m_conversion(*this, m_fileNames) {}

BOOL CMirraDlg::OnInitDialog() {
    ConversionDialog::OnInitDialog();
    const HICON icon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
    CString text;
    text.Format("Client address: %s:%d", m_destination.m_host.GetString(), m_destination.m_port);
    SetDlgItemText(IDC_CLIENT_TEXT, text);
    text.Format("PTX file: %s", m_sourceFile.GetString());
    SetDlgItemText(IDC_FILE_TEXT, text);
    SetTimer(kStartTimer, 10);
    return TRUE;
}

void CMirraDlg::OnTimer(UINT_PTR) {
    KillTimer(kStartTimer); // the work starts once
    if (m_destination.m_port == 0) {
        m_fileNames.m_sourcePath = m_sourceFile;
        m_fileNames.m_outputPath = kTestPath;
        ReadFile();
        EndDialog(IDOK);
        return;
    }
    AfxMessageBox("Unable to connect to client!\n");
    EndDialog(IDCANCEL);
}

void CMirraDlg::ReadFile() {
    m_conversion.ReadFile();
}

bool CMirraDlg::AnswerHost(const tvxE57FileNames&) {
    return true;
}

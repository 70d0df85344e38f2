#include "CBrivoDlg.h"

#include "CancelFlag.h"
#include "ConversionResources.h"
#include "PumpMessages.h"

BEGIN_MESSAGE_MAP(CBrivoDlg, CDialogEx)
ON_WM_SYSCOMMAND()
ON_WM_TIMER()
ON_BN_CLICKED(IDC_CANCEL_BUTTON, &CBrivoDlg::OnBnClickedCancel)
END_MESSAGE_MAP()

CBrivoDlg::CBrivoDlg()
    : CDialogEx(IDD_CONVERSION_DIALOG), m_hostLink(static_cast<tvx::ReaderHostDialog&>(*this)),
      m_conversion(*this, m_fileNames) {}

void CBrivoDlg::DoDataExchange(CDataExchange* dx) {
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_PROGRESS, m_progress);
}

BOOL CBrivoDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    CString about;
    about.LoadString(IDS_ABOUTBOX);
    if (CMenu* menu = GetSystemMenu(FALSE); menu != nullptr && !about.IsEmpty()) {
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
    }
    const HICON icon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);

    CString text;
    const tvxE57SocketAddress& destination = m_hostLink.m_destination;
    text.Format("Client address: %s:%d", destination.m_host.GetString(), destination.m_port);
    SetDlgItemText(IDC_CLIENT_TEXT, text);
    text.Format("E57 file: %s", m_sourceFile.GetString());
    SetDlgItemText(IDC_FILE_TEXT, text);
    SetTimer(kStartTimer, 10);
    return TRUE;
}

void CBrivoDlg::OnTimer(UINT_PTR) {
    KillTimer(kStartTimer); // the work starts once
    if (m_hostLink.m_destination.m_port == 0) {
        m_fileNames.m_sourcePath = m_sourceFile;
        m_fileNames.m_outputPath = kTestPath;
        ReadFile();
        EndDialog(IDOK);
        return;
    }
    if (m_hostLink.IsConnected() || m_hostLink.Connect()) {
        return; // waiting for the host's request
    }
    AfxMessageBox("Unable to connect to client!\n");
    EndDialog(IDCANCEL);
}

void CBrivoDlg::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == SC_CLOSE) {
        cancelConversion();
        return;
    }
    CDialogEx::OnSysCommand(id, lParam);
}

void CBrivoDlg::OnBnClickedCancel() {
    cancelConversion();
}

void CBrivoDlg::cancelConversion() {
    tvx::g_cancelFlag = 1;
    m_ending = true;
    AfxMessageBox("File read has been cancelled");
    EndDialog(IDCANCEL);
}

void CBrivoDlg::ReadFile() {
    m_conversion.ReadFile();
}

void CBrivoDlg::ShowText(int controlId, const CString& text) {
    SetDlgItemText(controlId, text);
}

void CBrivoDlg::SetProgressRange(int lower, int upper) {
    m_progress.SetRange32(lower, upper);
}

void CBrivoDlg::SetProgress(int position) {
    m_progress.SetPos(position);
}

void CBrivoDlg::PumpMessages() {
    tvx::PumpMessages();
}

void CBrivoDlg::ShowMessage(const CString& text) {
    AfxMessageBox(text);
}

bool CBrivoDlg::AnswerHost(const tvxE57FileNames& names) {
    return m_hostLink.SendAnswer(names);
}

void CBrivoDlg::ConvertRequest(const tvxE57FileNames& names) {
    names.CopyTo(m_fileNames);
    ReadFile();
    if (!m_ending) {
        EndDialog(IDOK);
    }
}

void CBrivoDlg::EndForDisconnect() {
    m_ending = true;
    EndDialog(IDCANCEL);
}

/*
 * Connects the user, the conversion and the host link on one thread. The start timer either
 * converts at once or connects the link, after which a request arrives through ConvertRequest. A
 * running conversion holds up the message loop, so it calls PumpMessages to let Cancel and a
 * disconnect through. Both set m_ending, which the conversion can query through IsEnding.
 */
#include "pointcloud/hostlink/ReaderDialog.h"

#include "pointcloud/conversion/CancelFlag.h"
#include "pointcloud/conversion/ConversionResources.h"
#include "pointcloud/conversion/PumpMessages.h"

namespace tvx {

BEGIN_MESSAGE_MAP(ReaderDialog, CDialogEx)
ON_WM_SYSCOMMAND()
ON_WM_TIMER()
ON_BN_CLICKED(IDC_CANCEL_BUTTON, &ReaderDialog::OnBnClickedCancel)
END_MESSAGE_MAP()

ReaderDialog::ReaderDialog(const char* fileLabel)
    : CDialogEx(IDD_CONVERSION_DIALOG), m_fileLabel(fileLabel) {}

void ReaderDialog::DoDataExchange(CDataExchange* dx) {
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_PROGRESS, m_progress);
}

BOOL ReaderDialog::OnInitDialog() {
    CDialogEx::OnInitDialog();
    const HICON icon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);

    CString text;
    const tvxE57SocketAddress& destination = HostLink().m_destination;
    text.Format("Client address: %s:%d", destination.m_host.GetString(), destination.m_port);
    SetDlgItemText(IDC_CLIENT_TEXT, text);
    text.Format(m_fileLabel, m_sourceFile.GetString());
    SetDlgItemText(IDC_FILE_TEXT, text);
    // Starting from a timer lets OnInitDialog return first, so the dialog is up before work that
    // may block for long.
    SetTimer(kStartTimer, 10);
    return TRUE;
}

void ReaderDialog::OnTimer(UINT_PTR) {
    KillTimer(kStartTimer); // the work starts once
    ReaderHostLink& link = HostLink();
    if (link.m_destination.m_port == 0) {
        m_fileNames.m_sourcePath = m_sourceFile;
        m_fileNames.m_outputPath = kTestPath;
        // The dialog closes with OK even when the conversion fails, so the caller has to ask
        // Failed() for the outcome.
        m_failed = !ReadFile();
        EndDialog(IDOK);
        return;
    }
    if (link.IsConnected() || link.Connect()) {
        return; // waiting for the host's request
    }
    AfxMessageBox("Unable to connect to client!\n");
    m_failed = true;
    EndDialog(IDCANCEL);
}

void ReaderDialog::OnSysCommand(UINT id, LPARAM lParam) {
    // Windows uses the low four bits of the command itself, so they are masked off: 0xF063 becomes
    // 0xF060, which is SC_CLOSE.
    if ((id & 0xFFF0) == SC_CLOSE) {
        cancelConversion();
        return;
    }
    CDialogEx::OnSysCommand(id, lParam);
}

void ReaderDialog::OnBnClickedCancel() {
    cancelConversion();
}

void ReaderDialog::cancelConversion() {
    // Both flags are set before the message box, because its own message loop can dispatch further
    // events, and those must already find the dialog ending.
    g_cancelFlag = 1;
    m_ending = true;
    AfxMessageBox("File read has been cancelled");
    EndDialog(IDCANCEL);
}

void ReaderDialog::ShowText(int controlId, const CString& text) {
    SetDlgItemText(controlId, text);
}

void ReaderDialog::SetProgressRange(int lower, int upper) {
    m_progress.SetRange32(lower, upper);
}

void ReaderDialog::SetProgress(int position) {
    m_progress.SetPos(position);
}

void ReaderDialog::PumpMessages() {
    // The qualifier is needed: a plain PumpMessages() would find this method and recurse without
    // end.
    tvx::PumpMessages();
}

void ReaderDialog::ShowMessage(const CString& text) {
    AfxMessageBox(text);
}

bool ReaderDialog::AnswerHost(const tvxE57FileNames& names) {
    return HostLink().SendAnswer(names);
}

void ReaderDialog::ConvertRequest(const tvxE57FileNames& names) {
    names.CopyTo(m_fileNames);
    ReadFile();
    // A cancel or disconnect during ReadFile has already closed the dialog with Cancel, and a
    // second EndDialog would turn that result into OK.
    if (!m_ending) {
        EndDialog(IDOK);
    }
}

void ReaderDialog::EndForDisconnect() {
    m_ending = true;
    EndDialog(IDCANCEL);
}

} // namespace tvx

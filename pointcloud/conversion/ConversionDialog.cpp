/*
 * Carries a conversion's display calls to the dialog's controls and turns Cancel and the window's
 * close command into one cancel path. The conversion runs on the dialog's thread, so these
 * handlers run when it pumps messages.
 */
#include "ConversionDialog.h"

#include "CancelFlag.h"
#include "ConversionResources.h"
#include "PumpMessages.h"

namespace tvx {

BEGIN_MESSAGE_MAP(ConversionDialog, CDialogEx)
ON_WM_SYSCOMMAND()
ON_BN_CLICKED(IDC_CANCEL_BUTTON, &ConversionDialog::OnBnClickedCancel)
END_MESSAGE_MAP()

ConversionDialog::ConversionDialog() : CDialogEx(IDD_CONVERSION_DIALOG) {}

void ConversionDialog::DoDataExchange(CDataExchange* dx) {
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_PROGRESS, m_progress);
}

void ConversionDialog::OnSysCommand(UINT id, LPARAM lParam) {
    // Windows uses the low four bits of a system command itself, so they are masked off: 0xF063
    // still compares equal to SC_CLOSE, 0xF060.
    if ((id & 0xFFF0) == SC_CLOSE) {
        CancelConversion();
        return;
    }
    CDialogEx::OnSysCommand(id, lParam);
}

void ConversionDialog::OnBnClickedCancel() {
    CancelConversion();
}

void ConversionDialog::CancelConversion() {
    // Both flags are set before the message box, which runs its own message loop: code reached
    // from there already sees the cancel. A new conversion clears g_cancelFlag, but m_ending stays
    // set.
    g_cancelFlag = 1;
    m_ending = true;
    AfxMessageBox("File read has been cancelled");
    EndDialog(IDCANCEL);
}

void ConversionDialog::ShowText(int controlId, const CString& text) {
    SetDlgItemText(controlId, text);
}

void ConversionDialog::SetProgressRange(int lower, int upper) {
    m_progress.SetRange32(lower, upper);
}

void ConversionDialog::SetProgress(int position) {
    m_progress.SetPos(position);
}

void ConversionDialog::PumpMessages() {
    tvx::PumpMessages();
}

void ConversionDialog::ShowMessage(const CString& text) {
    AfxMessageBox(text);
}

} // namespace tvx

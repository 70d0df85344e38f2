// The main dialog of a reader program (template 102): the client address, the file, a progress bar,
// the scan, the elapsed time, three counters and Cancel. Its first timer tick starts the work: with
// port 0 it converts the command-line file to the test path and closes; otherwise it connects to
// the host and waits for the host's request. The program's dialog adds its conversion and host link.
#pragma once

#include "platform/mfc/Afx.h"
#include "pointcloud/conversion/ConversionDisplay.h"
#include "pointcloud/hostlink/ReaderHostDialog.h"
#include "pointcloud/hostlink/ReaderHostLink.h"
#include "pointcloud/records/tvxE57FileNames.h"

namespace tvx {

class ReaderDialog : public CDialogEx, protected ConversionDisplay, protected ReaderHostDialog {
public:
    // The output of a stand-alone conversion (port 0).
    static constexpr const char* kTestPath = "C:\\QZTemp\\CloudTest.tvxE57";

    // fileLabel: "E57 file: %s" or "PTX file: %s".
    explicit ReaderDialog(const char* fileLabel);

    CString m_sourceFile;
    tvxE57FileNames m_fileNames;

    // The program's host link, which holds the host's address and port from the command line.
    virtual ReaderHostLink& HostLink() = 0;
    // The conversion of m_fileNames; true when it was done.
    virtual bool ReadFile() = 0;
    // The stand-alone conversion or the connection to the host failed.
    bool Failed() const { return m_failed; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnTimer(UINT_PTR id);
    void OnBnClickedCancel();

    // What the conversion shows and asks.
    void ShowText(int controlId, const CString& text) override;
    void SetProgressRange(int lower, int upper) override;
    void SetProgress(int position) override;
    void PumpMessages() override;
    void ShowMessage(const CString& text) override;
    // The ending state is the dialog's own: a conversion clears the cancel flag when it starts,
    // but cannot undo a cancel or a disconnect that came before.
    bool IsEnding() const override { return m_ending; }
    bool AnswerHost(const tvxE57FileNames& names) override;

    // What the host link asks.
    void ConvertRequest(const tvxE57FileNames& names) override;
    void EndForDisconnect() override;

    DECLARE_MESSAGE_MAP()

private:
    static constexpr UINT_PTR kStartTimer = 3000;

    // Sets the cancel flag, says so and closes the dialog with Cancel.
    void cancelConversion();

    const char* m_fileLabel;
    CProgressCtrl m_progress;
    bool m_ending = false;
    bool m_failed = false;
};

} // namespace tvx

// Brivo's main dialog: shows the client address, the file, the progress and the counters of the
// conversion it runs, and lets the user cancel.
#pragma once

#include "Afx.h"
#include "ConversionDisplay.h"
#include "E57Conversion.h"
#include "ReaderHostDialog.h"
#include "tvxBrivoBase.h"
#include "tvxE57FileNames.h"

class CBrivoDlg : public CDialogEx, private tvx::ConversionDisplay, private tvx::ReaderHostDialog {
public:
    // The output of a stand-alone conversion (port 0).
    static constexpr const char* kTestPath = "C:\\QZTemp\\CloudTest.tvxE57";

    CBrivoDlg();

    CString m_sourceFile;
    tvxBrivoBase m_hostLink; // holds the host's address and port from the command line
    tvxE57FileNames m_fileNames;

    // The conversion of m_fileNames.
    void ReadFile();
    void UpdateProgress() { m_conversion.UpdateProgress(); }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnTimer(UINT_PTR id);
    void OnBnClickedCancel();

    DECLARE_MESSAGE_MAP()

private:
    static constexpr UINT_PTR kStartTimer = 3000;

    // Sets the cancel flag, says so and closes the dialog with Cancel.
    void cancelConversion();

    // What the host link asks.
    void ConvertRequest(const tvxE57FileNames& names) override;
    void EndForDisconnect() override;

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

    CProgressCtrl m_progress;
    tvx::E57Conversion m_conversion;
    bool m_ending = false;
};

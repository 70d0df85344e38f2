// The main dialog of a conversion program (template 102): the file, a progress bar, the scan, the
// elapsed time and three counters, and Cancel. The program's dialog adds its start-up and its
// conversion.
#pragma once

#include "Afx.h"
#include "ConversionDisplay.h"
#include "tvxE57FileNames.h"

namespace tvx {

class ConversionDialog : public CDialogEx, protected ConversionDisplay {
public:
    // The output of a stand-alone conversion (port 0).
    static constexpr const char* kTestPath = "C:\\QZTemp\\CloudTest.tvxE57";

    ConversionDialog();

    CString m_sourceFile;
    tvxE57FileNames m_fileNames;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnBnClickedCancel();

    // Sets the cancel flag, says so and closes the dialog with Cancel.
    void CancelConversion();

    void ShowText(int controlId, const CString& text) override;
    void SetProgressRange(int lower, int upper) override;
    void SetProgress(int position) override;
    void PumpMessages() override;
    void ShowMessage(const CString& text) override;
    bool IsEnding() const override { return m_ending; }

    CProgressCtrl m_progress;
    bool m_ending = false; // the dialog has begun to end; no conversion may clear this

    DECLARE_MESSAGE_MAP()
};

} // namespace tvx

// Mirra's main dialog: converts a PTX file, in stand-alone mode to the test path.
#pragma once

#include "ConversionDialog.h"
#include "PtxConversion.h"
#include "tvxE57SocketAddress.h"

class CMirraDlg : public tvx::ConversionDialog {
public:
    CMirraDlg();

    tvxE57SocketAddress m_destination; // the host's address and port from the command line

    // The conversion of m_fileNames.
    void ReadFile();
    void UpdateProgress() { m_conversion.UpdateProgress(); }

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id);

    DECLARE_MESSAGE_MAP()

private:
    static constexpr UINT_PTR kStartTimer = 3000;

    bool AnswerHost(const tvxE57FileNames& names) override;

    tvx::PtxConversion m_conversion;
};

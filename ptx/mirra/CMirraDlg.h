// Mirra's main dialog: converts a PTX file, at the host's request or in stand-alone mode.
#pragma once

#include "pointcloud/hostlink/ReaderDialog.h"
#include "ptx/mirra/PtxConversion.h"
#include "ptx/mirra/tvxMirraBase.h"

class CMirraDlg : public tvx::ReaderDialog {
public:
    CMirraDlg();

    tvxMirraBase m_hostLink; // holds the host's address and port from the command line

    tvx::ReaderHostLink& HostLink() override { return m_hostLink; }
    bool ReadFile() override { return m_conversion.ReadFile(); }
    void UpdateProgress() { m_conversion.UpdateProgress(); }

private:
    tvx::PtxConversion m_conversion;
};

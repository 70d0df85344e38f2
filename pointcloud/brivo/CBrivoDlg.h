// Brivo's main dialog: converts an E57 file, at the host's request or in stand-alone mode.
#pragma once

#include "pointcloud/brivo/E57Conversion.h"
#include "pointcloud/brivo/tvxBrivoBase.h"
#include "pointcloud/hostlink/ReaderDialog.h"

class CBrivoDlg : public tvx::ReaderDialog {
public:
    CBrivoDlg();

    tvxBrivoBase m_hostLink; // holds the host's address and port from the command line

    tvx::ReaderHostLink& HostLink() override { return m_hostLink; }
    bool ReadFile() override { return m_conversion.ReadFile(); }
    void UpdateProgress() { m_conversion.UpdateProgress(); }

protected:
    // Adds "&About Brivo..." to the system menu.
    BOOL OnInitDialog() override;

private:
    tvx::E57Conversion m_conversion;
};

/*
 * Wires the dialog to its link and conversion; m_fileNames is inherited, so it exists before
 * m_conversion refers to it.
 */
#include "pointcloud/brivo/CBrivoDlg.h"

#include "platform/mfc/MainDialogFrame.h"
#include "pointcloud/conversion/ConversionResources.h"

CBrivoDlg::CBrivoDlg()
    : ReaderDialog("E57 file: %s"), m_hostLink(static_cast<tvx::ReaderHostDialog&>(*this)),
      m_conversion(*this, m_fileNames) {}

BOOL CBrivoDlg::OnInitDialog() {
    ReaderDialog::OnInitDialog();
    tvx::AppendAboutItem(*this, IDS_ABOUTBOX, IDM_ABOUTBOX);
    return TRUE;
}

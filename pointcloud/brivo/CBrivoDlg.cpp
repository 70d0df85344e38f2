#include "pointcloud/brivo/CBrivoDlg.h"

#include "pointcloud/conversion/ConversionResources.h"

CBrivoDlg::CBrivoDlg()
    : ReaderDialog("E57 file: %s"), m_hostLink(static_cast<tvx::ReaderHostDialog&>(*this)),
      m_conversion(*this, m_fileNames) {}

BOOL CBrivoDlg::OnInitDialog() {
    ReaderDialog::OnInitDialog();
    CString about;
    about.LoadString(IDS_ABOUTBOX);
    if (CMenu* menu = GetSystemMenu(FALSE); menu != nullptr && !about.IsEmpty()) {
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
    }
    return TRUE;
}

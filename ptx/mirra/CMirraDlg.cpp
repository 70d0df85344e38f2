/*
 * Hands the link and the conversion references to this same dialog.
 */
#include "ptx/mirra/CMirraDlg.h"

CMirraDlg::CMirraDlg()
    : ReaderDialog("PTX file: %s"), m_hostLink(static_cast<tvx::ReaderHostDialog&>(*this)),
      m_conversion(*this, m_fileNames) {}

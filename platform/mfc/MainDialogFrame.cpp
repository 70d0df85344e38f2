#include "platform/mfc/IconPainting.h"

#include "platform/mfc/CDC.h"
#include "platform/mfc/CRect.h"
#include "platform/mfc/CWnd.h"

namespace tvx {

void PaintIconCentred(CWnd& window, HICON icon) {
    CPaintDC dc(&window);
    CRect client;
    window.GetClientRect(&client);
    const int x = (client.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, icon);
}

} // namespace tvx

/*
 * Reaches the application object and its main window through MFC and cross-casts them to
 * interfaces.
 */
#include "scanner/instrument/ILuskoApp.h"
#include "scanner/instrument/ILuskoDialog.h"

#include "platform/mfc/Afx.h"

ILuskoDialog* LuskoDialog() {
    return dynamic_cast<ILuskoDialog*>(AfxGetMainWnd());
}

ILuskoApp* LuskoApp() {
    return dynamic_cast<ILuskoApp*>(AfxGetApp());
}

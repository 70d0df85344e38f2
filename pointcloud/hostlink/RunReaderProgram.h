// The start-up of a reader program's application: sockets, command line, then the main dialog run
// once. With a valid port switch the dialog gets the host's address and port and the source file;
// without one neither is set and the dialog runs the stand-alone path with an empty source.
#pragma once

#include "platform/mfc/Afx.h"
#include "platform/mfc/CAsyncSocket.h"
#include "pointcloud/conversion/ConversionResources.h"
#include "pointcloud/conversion/tvxE57CommandLineInfo.h"

namespace tvx {

// Always FALSE, so that the program ends when the dialog closes.
template <class Dialog> BOOL RunReaderProgram(CWinApp& app) {
    InitCommonControls();
    if (!AfxSocketInit()) {
        AfxMessageBox(IDS_SOCKETS_INIT_FAILED);
        return FALSE;
    }
    tvxE57CommandLineInfo commandLine;
    app.ParseCommandLine(commandLine);

    Dialog dlg;
    if (commandLine.m_portValid) {
        dlg.m_hostLink.m_destination.Set(commandLine.m_host, commandLine.m_port);
        dlg.m_sourceFile = commandLine.m_sourceFile;
    }
    app.m_pMainWnd = &dlg;
    dlg.DoModal();
    app.m_pMainWnd = nullptr;
    return FALSE;
}

} // namespace tvx

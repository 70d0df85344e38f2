// The start-up of a reader program's application: sockets, command line, then the main dialog run
// once. With a valid port switch the dialog gets the host's address and port and the source file;
// without one neither is set and the dialog runs the stand-alone path with an empty source.
// Returns the program's exit status: 1 when the sockets, the stand-alone conversion or the
// connection to the host failed, else 0.
#pragma once

#include "platform/mfc/Afx.h"
#include "platform/mfc/CAsyncSocket.h"
#include "pointcloud/conversion/ConversionResources.h"
#include "pointcloud/conversion/tvxE57CommandLineInfo.h"

namespace tvx {

template <class Dialog> int RunReaderProgram(CWinApp& app) {
    InitCommonControls();
    if (!AfxSocketInit()) {
        AfxMessageBox(IDS_SOCKETS_INIT_FAILED);
        return 1;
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
    return dlg.Failed() ? 1 : 0;
}

} // namespace tvx

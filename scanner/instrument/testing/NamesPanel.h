// A stand-in of the scanner program's main dialog for tests and the lusko-sim tool: the names, the
// two check boxes and what the dialog shows, held as plain values, with every call recorded. It is
// a window object (the application's main window) without a window.
#pragma once

#include "platform/mfc/CWnd.h"
#include "scanner/instrument/ILuskoDialog.h"
#include "scanner/instrument/NameStep.h"

#include <string>
#include <thread>
#include <vector>

namespace tvx::lusko {

class NamesPanel : public CWnd, public ILuskoDialog {
public:
    NamesPanel();

    CString GetCollectionName() override;
    CString GetGroupName() override;
    CString GetTargetName() override;
    CString GetCloudName() override;
    CString GetSTLPath() override;
    void SetCollectionName(const CString& name) override;
    void SetGroupName(const CString& name) override;
    void SetTargetName(const CString& name) override;
    void DisplayInstColNameIdx(const CString& name) override;
    bool SendCloud() override;
    bool SendSTL() override;
    void SetProbeNameAndOffset(const CString& name, float diameter) override;
    void IncrementTarget(int step) override;
    void OnBnClickedButtonIncCloud() override;
    void OnBnClickedButtonIncStlPath() override;

    CString collection, group, target, cloud;
    CString stlPath; // as typed, ".stl" is added when read
    bool sendCloud = true;
    bool sendStl = true;
    CString instrumentShown;
    CString probeShown; // "%s - %f mm" or the name alone
    std::vector<std::string> calls;
    // Calls made on another thread than the panel's.
    int foreignThreadCalls = 0;

private:
    void note(const char* call);
    std::thread::id m_thread;
};

} // namespace tvx::lusko

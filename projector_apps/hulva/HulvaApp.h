// Hulva's application: the start-up that logs on to the host and creates the LaserGuide component,
// the main dialog's run, the function keys F3 to F8, and the device layer, the pattern stepping,
// the transforms reader and the host pattern writer as the application's operations.
#pragma once

#include "platform/mfc/CStringArray.h"
#include "platform/mfc/CWinApp.h"
#include "projector_apps/hulva/LaserGuide.h"

#include <functional>

class FilterSettings;
class HulvaDlg;
class OVHulvaProjector;
class OVIPProjector;
class OVIPProjectorCAL;
class ProjectorPoints;

namespace hulva {
// The ply filters of types 1 and 2, changing the ply in place. The number-of-points filter refuses
// fewer than 2 points with a message box (false), and is true when points remain.
bool FilterMinAngle(ProjectorPoints& ply, double minAngleDeg);
bool FilterNumPoints(ProjectorPoints& ply, unsigned wanted);
} // namespace hulva

// The program's one component object: empty until start-up creates it.
extern ILaserGuidePtr g_pLaserGuide;
// 1 after the cross and range figure was shown, 0 after the projection was turned off.
extern int g_crossShown;

// The folder the component writes its transforms files into.
inline constexpr char kTransformsFolder[] = "C:\\ProgramData\\AGS\\LaserGuideSDK\\TARGETS\\";
inline constexpr char kLogFile[] = "C:\\Orvalis Data\\AGprojector\\HulvaLog.txt";

class HulvaApp : public CWinApp {
public:
    HulvaApp();
    ~HulvaApp() override;

    // The whole life of the program; always FALSE.
    BOOL InitInstance() override;
    // The exit code: 1 when the program could not start (sockets, logon, component), else 0.
    int ExitInstance() override { return m_exitCode; }
    // Escape never closes a dialog; F3 to F8 act when released; every key-up is consumed.
    BOOL PreTranslateMessage(MSG* msg) override;
    // Creates the component into g_pLaserGuide; the first failure HRESULT, else QueryInterface's.
    static HRESULT CreateLaserGuide();

    // The device layer: each shows its progress and the component's answer in the status line and
    // returns whether it succeeded. A COM failure shows "COM error 0x%08X" and fails the operation.
    bool SetProjectorIP(const CString& address);
    bool SetProjectorOnline();
    bool SetLogging(const CString& path);
    bool ProjectCrossAndRange();
    bool ProjectionOff();
    bool GetFocusDistance(SHORT& feet);
    bool GotoFocusDistance(SHORT feet);
    bool ProjectPattern(const CString& path);
    // Reads the transforms file of the target file into the instrument's ProjectorTransform
    // (inverted) and sends it to the host; false, with the status line saying why, when it cannot.
    bool ReadTransformsFile(const CString& targetFile);

    // The target file: a save dialog's choice, created empty when new and given to the component;
    // empty when nothing was chosen or the choice was refused.
    CString ChooseTargetFile();
    // Checks the target file and its first line, registers the projector to it, reports the figure
    // of merit to the host, writes it beside the target file and reads the new transform.
    bool AutoAlign(const CString& targetFile);
    // 4 to 24 points of the packet's first tool calibration: the beam-steering dialog writes the
    // instrument's AutoAlignFile, then AutoAlign runs on it.
    bool ManualAlign(OVIPProjectorCAL& packet);
    // Runs the beam-steering dialog on the packet; its end code (IDOK when accepted).
    virtual INT_PTR RunBeamSteering(OVIPProjectorCAL& packet);

    // The "*.txt" files of the current pattern's folder; the current pattern's index or -1.
    int ListPatternFiles(CStringArray& list);
    bool NextPattern();
    bool PreviousPattern();

    // Writes the host's plies, each thinned by the filter of the settings, as a pattern file and
    // projects it.
    bool ProjectHostPattern(OVIPProjector& packet);
    // The caption of the filter button.
    CString GetFilterText();

    // The main dialog, while it exists.
    HulvaDlg* MainDialog() const;
    // The status line of the main dialog, while it exists.
    void ShowStatus(const CString& text);
    // The component's text of a result code in the status line, while the main dialog exists.
    void ShowDeviceStatus(LONG code);

    OVHulvaProjector* m_pInstrument;
    // Made with type none, 12 degrees, 20 points, 2 inches and 0.05; never stored.
    FilterSettings* m_pFilterSettings;
    // Whether the end of InitInstance wrote the settings file.
    bool m_settingsSaved = false;
    // Told every text the status line shows (tools and tests follow the program with it).
    std::function<void(const CString& text)> m_statusObserver;

private:
    bool step(bool forward);

    int m_exitCode = 0;
};

HulvaApp* GetHulvaApp();

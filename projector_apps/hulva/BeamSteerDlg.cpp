/*
 * Collects one scanned beam position for each point of the packet's first tool and turns them into
 * a target file. The steering area calls back into drive, which moves the beam to the area's
 * offset, and into scan, which searches there, writes a line and moves m_current on. The lines go
 * to a temporary stream opened in OnInitDialog. Every path that ends with IDOK runs through OnOK
 * and closeFile, which renames the temporary over the target; cancelling or destroying the dialog
 * deletes it.
 */
#include "projector_apps/hulva/BeamSteerDlg.h"

#include "platform/hostlink/ProjectorPackets.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/DrivePath.h"
#include "platform/win32/WinRes.h"
#include "projector_apps/hulva/DeviceCall.h"
#include "projector_apps/hulva/HulvaApp.h"
#include "projector_apps/hulva/HulvaFiles.h"
#include "projector_apps/hulva/HulvaResources.h"
#include "projector_apps/hulva/OVHulvaProjector.h"

#include <filesystem>
#include <string>

namespace {

// Has to be the same in SetTimer, KillTimer and the WM_TIMER test.
constexpr UINT_PTR kStartTimer = 1082;
constexpr int kMaximize = 3;
constexpr double kSpan = 60.0;
constexpr double kStartScale = 0.1;
constexpr LONG kBeamProjector = 1;
constexpr WPARAM kSizeMinimized = 1;

std::string local(const CString& path) {
    return tvx::MapToLocalPath(path.str());
}

// What the alignment accepts as a target file: folder, file name and the extension "txt".
bool acceptedPath(const CString& path) {
    CString folder;
    CString name;
    return StringHelper::ExtractDirectoryAndFilenameFromPath(path, folder, name) &&
           StringHelper::ExtractExtensionFromPathname(path).str() == "txt";
}

} // namespace

// The packet is held by reference and has to outlive the dialog. The two callbacks capture this,
// so they are valid only for this object.
BeamSteerDlg::BeamSteerDlg(OVIPProjectorCAL& packet, CWnd* parent)
    : TVXModuleDialog(IDD_BEAM_STEER, parent), m_packet(packet),
      m_area(
          kSpan, kStartScale, [this] { drive(); }, [this] { scan(); }) {}

BeamSteerDlg::~BeamSteerDlg() {
    // Does nothing after a normal end, since closeFile has already cleared m_file.
    closeFile(false);
}

void BeamSteerDlg::DoDataExchange(CDataExchange* dx) {
    TVXModuleDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_STEER_AREA, m_area);
    DDX_Control(dx, IDC_NAME_PANEL, m_panel);
}

// Gives 0 when there is no tool, so an index tested against it also guards the access to tools[0].
std::size_t BeamSteerDlg::pointCount() const {
    return m_packet.tools.GetSize() == 0 ? 0 : m_packet.tools[0]->points.GetSize();
}

CString BeamSteerDlg::pointName(std::size_t index) const {
    return index < pointCount() ? m_packet.tools[0]->points[index]->name : CString();
}

bool BeamSteerDlg::openFile() {
    m_path = GetHulvaApp()->m_pInstrument->AutoAlignFile;
    if (!acceptedPath(m_path)) {
        return false;
    }
    // For "points.txt" the temporary is "points.txt.steer" in the same folder, which lets the
    // final rename replace the target in place. Binary mode keeps the CR LF ends as written, and
    // "wb" empties a leftover from an earlier run.
    m_tempPath = m_path;
    m_tempPath += ".steer";
    m_file = std::fopen(local(m_tempPath).c_str(), "wb");
    return m_file != nullptr;
}

// Serves a failed open and a failed final write alike; m_path must be set before the call, as
// openFile does even when it returns false.
void BeamSteerDlg::fail() {
    CString line = TVXLang.Translate("Could not open target file ");
    line += m_path.str();
    GetHulvaApp()->ShowStatus(line);
    CStringArray lines;
    lines.Add(line);
    GetHulvaApp()->m_pInstrument->SendReport(TVXLang.Translate("Error Opening Target File for Alignment"),
                                             CString(), lines);
}

BOOL BeamSteerDlg::OnInitDialog() {
    TVXModuleDialog::OnInitDialog();
    UpdateData(FALSE);
    // The file comes first: without it the dialog ends before the timer is started or the beam is
    // touched.
    if (!openFile()) {
        fail();
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_area.Target = this;
    const HICON icon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    SetIcon(icon, FALSE);
    // layout does nothing until the area is measured, so this precedes the maximizing and the
    // layout call after it.
    m_area.Measure();
    ShowWindow(kMaximize);
    layout();
    m_panel.Init(this);
    m_panel.ConfigureFull();
    m_panel.Boxes.front()->Lines.Add("");
    CString caption = TVXLang.Translate("Steer Beam for Target File: ");
    caption += m_path.str();
    SetWindowText(caption);
    // The first device call waits half a second for the timer, so that this handler can return and
    // the window can appear.
    SetTimer(kStartTimer, 500);
    return TRUE;
}

// The area keeps its template's place until the dialog has measured it; the cross goes to the middle
// of its client rectangle.
void BeamSteerDlg::layout() {
    if (m_area.Measured() && m_area.Place()) {
        m_area.DrawCross(m_area.ClientCentre());
    }
}

void BeamSteerDlg::showName() {
    if (!m_panel.Boxes.empty() && m_current < pointCount()) {
        CString name;
        name.Format("%s", pointName(m_current).GetString());
        m_panel.Boxes.front()->Lines.SetAt(0, name);
    }
    if (IsWindowVisible() && !IsIconic()) {
        m_panel.Draw(this);
    }
}

void BeamSteerDlg::onTimer() {
    // A window timer repeats until killed; stopping it first makes this a single start-up step.
    KillTimer(kStartTimer);
    GetHulvaApp()->ProjectCrossAndRange();
    m_area.TakeScale();
    m_area.DrawCross(m_area.ClientCentre());
    showName();
}

void BeamSteerDlg::drive() {
    HulvaApp& app = *GetHulvaApp();
    hulva::Guarded(app, [&](ILaserGuide& guide) {
        // The offset is in degrees from the area. The answer of DriveBeam is not shown, unlike
        // that of a scan.
        const Steering::Degrees beam = m_area.Offset();
        guide.DriveBeam(kBeamProjector, beam.x, beam.y);
        return true;
    });
}

void BeamSteerDlg::scan() {
    // Ends the drag before the offset is read for the search.
    m_area.EndDrag();
    HulvaApp& app = *GetHulvaApp();
    double found[3] = {0.0, 0.0, 0.0};
    const bool hit = hulva::Guarded(app, [&](ILaserGuide& guide) {
        const hulva::WaitCursor wait;
        app.ShowStatus(TVXLang.Translate("Scanning Target..."));
        const Steering::Degrees beam = m_area.Offset();
        const LONG code =
            guide.ScanTarget(kBeamProjector, beam.x, beam.y, 0.0, 0, 30, &found[0], &found[1], &found[2]);
        app.ShowDeviceStatus(code);
        return code == 0;
    });
    // A miss leaves m_current alone, so the operator can steer again and rescan the same point.
    if (!hit) {
        return;
    }
    if (m_current < pointCount() && m_file != nullptr) {
        const ProjectorToolCalPoint& point = *m_packet.tools[0]->points[m_current];
        // Point numbers in the file start at 1: m_current 0 writes number 1. The third value found
        // is needed by the call but not written.
        std::string line =
            hulva::TargetLine(static_cast<int>(m_current + 1), found[0], found[1], point.position);
        line += "\r\n";
        std::fputs(line.c_str(), m_file);
    }
    ++m_current;
    if (m_current >= pointCount()) {
        // Fills the file up to kTargetFileLines. With 4 points, i starts at 4 and kTargetFileLines
        // - 4 fillers follow the scanned lines.
        for (std::size_t i = pointCount(); i < static_cast<std::size_t>(hulva::kTargetFileLines) && m_file;
             ++i) {
            std::fputs(hulva::kTargetFillerLine, m_file);
            std::fputs("\r\n", m_file);
        }
        OnOK();
        return;
    }
    showName();
}

bool BeamSteerDlg::closeFile(bool keep) {
    if (m_file == nullptr) {
        return false;
    }
    // The error flag has to be read before fclose, which ends the stream. fclose also flushes, so
    // it can be the first to report a full disk.
    const bool failedBefore = std::ferror(m_file) != 0;
    const bool written = std::fclose(m_file) == 0 && !failedBefore;
    // Makes a second call, such as the one from the destructor, a plain false.
    m_file = nullptr;
    std::error_code error;
    if (keep && written) {
        // The rename replaces an existing target. The error_code forms do not throw, which matters
        // because the destructor comes through here; a failed rename falls through to the removal.
        std::filesystem::rename(local(m_tempPath), local(m_path), error);
        if (!error) {
            return true;
        }
    }
    std::filesystem::remove(local(m_tempPath), error);
    return false;
}

void BeamSteerDlg::OnOK() {
    // A target file that could not be written in full is no alignment: the previous one stays, and
    // the run ends as it does when the file cannot be opened.
    if (!closeFile(true)) {
        fail();
        EndDialog(IDCANCEL);
        return;
    }
    EndDialog(IDOK);
}

void BeamSteerDlg::OnCancel() {
    closeFile(false);
    EndDialog(IDCANCEL);
}

BOOL BeamSteerDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The steering area sees each message first, and what it takes goes no further.
    if (m_area.Take(message, wParam)) {
        return TRUE;
    }
    switch (message) {
    case WM_SIZE:
        if (wParam != kSizeMinimized) {
            // The base handles the new size before the area is placed in it; a minimized window is
            // not laid out.
            TVXModuleDialog::OnWndMsg(message, wParam, lParam, result);
            layout();
            return TRUE;
        }
        break;
    case WM_TIMER:
        if (wParam == kStartTimer) {
            onTimer();
            return TRUE;
        }
        break;
    case WM_PAINT:
        if (IsWindowVisible() && !IsIconic()) {
            m_panel.Draw(this);
        }
        break;
    case MouseClicker_Static::kRightDown:
        return TRUE;
    default:
        break;
    }
    return TVXModuleDialog::OnWndMsg(message, wParam, lParam, result);
}

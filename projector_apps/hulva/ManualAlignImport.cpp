// Manual alignment on points the host gives: a calibration packet, a measured group or the host's
// ASCII point export.
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/DrivePath.h"
#include "projector_apps/hulva/HulvaApp.h"
#include "projector_apps/hulva/HulvaDlg.h"
#include "projector_apps/hulva/HulvaFiles.h"
#include "projector_apps/hulva/OVHulvaProjector.h"

#include <fstream>
#include <memory>
#include <string>

namespace {

// The completion codes given to ProcessCompleted; OpCheck passes the same two values as plain
// numbers.
constexpr int kDone = 2;
constexpr int kFailed = 3;
// Set on every point built in this file, whether it comes from a measured group or from an export
// line.
constexpr int kImportedFlags = 1;

// The status line and one report item with it as the only line.
void tell(OVHulvaProjector& inst, const char* format, const CString& path, const char* title) {
    // The format must hold exactly one %s, which takes the path. Only the title is translated; the
    // line goes out as it is written.
    CString text;
    text.Format(format, path.GetString());
    GetHulvaApp()->ShowStatus(text);
    CStringArray lines;
    lines.Add(text);
    inst.SendReport(TVXLang.Translate(title), CString(), lines);
}

// A manual alignment on one tool calibration through a local packet that only borrows it: the
// packet's list is emptied before the packet dies, however the alignment ends.
bool alignOn(tvx::hostlink::PacketObjects<ProjectorToolCal>& tools) {
    // The destructor body runs before the member packet is destroyed, so the list is already empty
    // when the packet's own cleanup starts. This also holds when ManualAlign throws, and the
    // caller's list remains the one owner.
    struct Borrowed {
        OVIPProjectorCAL packet;
        ~Borrowed() { packet.tools.RemoveAll(); }
    } local;
    OVHulvaProjector::AppendToolCals(local.packet.tools, tools);
    return GetHulvaApp()->ManualAlign(local.packet);
}

} // namespace

// Copies pointers, not calibrations, so afterwards both lists name the same objects. The
// destination has to be emptied with RemoveAll before it dies, as alignOn does.
void OVHulvaProjector::AppendToolCals(tvx::hostlink::PacketObjects<ProjectorToolCal>& destination,
                                      const tvx::hostlink::PacketObjects<ProjectorToolCal>& source) {
    for (ProjectorToolCal* tool : source) {
        destination.Add(tool);
    }
}

int OVHulvaProjector::OnOVIPProjectorCAL(OVIPProjectorCAL& packet) {
    // An empty packet fails here without ManualAlign being called.
    const bool aligned = packet.tools.GetSize() > 0 && GetHulvaApp()->ManualAlign(packet);
    return ProcessCompleted(aligned ? kDone : kFailed);
}

int OVHulvaProjector::OnOVIPMeasGroup(OVIPMeasGroup& packet) {
    // This test must stay ahead of the call to front() below, which is undefined on an empty
    // container.
    if (packet.items.empty()) {
        return ProcessCompleted(kFailed);
    }
    tvx::hostlink::PacketObjects<ProjectorToolCal> tools;
    auto* tool = new ProjectorToolCal;
    // The calibration joins the list before it is filled, so the list already holds it if anything
    // below throws.
    tools.Add(tool);
    tool->name = packet.items.front().group;
    for (const OVIPMeasGroup::Item& item : packet.items) {
        auto* point = new ProjectorToolCalPoint;
        point->name = item.name;
        point->position = item.position;
        point->flags = kImportedFlags;
        tool->points.Add(point);
    }
    return ProcessCompleted(alignOn(tools) ? kDone : kFailed);
}

// For C:\Jobs\wing.txt the target file becomes C:\Jobs\AV_wing.txt. When the path cannot be split,
// the failure is reported to the host and AutoAlignFile keeps its former value.
bool OVHulvaProjector::MakeTargetFileName(const CString& path) {
    CString folder;
    CString name;
    if (!StringHelper::ExtractDirectoryAndFilenameFromPath(path, folder, name)) {
        tell(*this, "No Target File from %s", path, "Error Creating AV Target File from ASCII File");
        return false;
    }
    AutoAlignFile = folder;
    AutoAlignFile += "AV_";
    AutoAlignFile += name.str();
    if (HulvaDlg* dialog = GetHulvaApp()->MainDialog(); dialog != nullptr && dialog->m_hWnd != nullptr) {
        dialog->ShowTargetFile(AutoAlignFile);
        // Sets the mode the dialog already has, so the choice between new and existing part stays
        // the same while the dialog goes through its mode update with the new target name.
        dialog->SetPartMode(dialog->m_partMode);
    }
    return true;
}

bool OVHulvaProjector::ImportManualAlignFile(const CString& path) {
    // Opened in binary mode, so the carriage returns of Windows line ends stay in the text and are
    // taken off by hand below.
    std::ifstream in(tvx::MapToLocalPath(path.str()), std::ios::binary);
    if (!in) {
        tell(*this, "Could Not Open File %s", path, "Error Opening Manual Cal ASCII File");
        return false;
    }
    tvx::hostlink::PacketObjects<ProjectorToolCal> tools;
    auto* tool = new ProjectorToolCal;
    tools.Add(tool);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::optional<hulva::ExportPoint> point = hulva::ParseExportLine(line);
        // A line that does not parse is skipped rather than treated as an error, so headings and
        // blank lines may stand between the points.
        if (!point) {
            continue;
        }
        // One filler point anywhere refuses the whole file, even when good points were already
        // collected; those are dropped with the local list and no alignment runs.
        if (hulva::IsTargetFiller(*point)) {
            tell(*this, "File is an AV Target File, not exported points, '%s'", path,
                 "Attempting to use an OV ASCII export file, but file is an AV Target File.");
            return false;
        }
        auto* calPoint = new ProjectorToolCalPoint;
        calPoint->name = point->name;
        calPoint->position = point->position;
        calPoint->flags = kImportedFlags;
        tool->points.Add(calPoint);
    }
    // Checked before the target name is made, so a file without points leaves AutoAlignFile
    // untouched.
    if (tool->points.GetSize() == 0) {
        tell(*this, "No valid Targets found in '%s'", path, "No Targets found in ASCII File");
        return false;
    }
    // A target file that is already set is kept; a name is derived from the import path only when
    // there is none.
    if (AutoAlignFile.IsEmpty() && !MakeTargetFileName(path)) {
        return false;
    }
    return alignOn(tools);
}

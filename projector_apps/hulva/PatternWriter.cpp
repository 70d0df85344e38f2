// The pattern file written from the host's projection geometry, and the filter button's caption.
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/mfc/Afx.h"
#include "platform/rudave/PlyFilters.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/DrivePath.h"
#include "platform/win32/TextConversion.h"
#include "projector_apps/common/FilterSettings.h"
#include "projector_apps/hulva/HulvaApp.h"
#include "projector_apps/hulva/HulvaDlg.h"
#include "projector_apps/hulva/OVHulvaProjector.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Ends in a separator because the part name is appended directly and because folderOf would
// otherwise cut off the last folder.
constexpr char kDataFolder[] = "C:\\Orvalis Data\\";

// The part of a path up to and including its last separator; empty when it has none.
CString folderOf(const CString& path) {
    // Either kind of slash counts: C:\Jobs\wing.txt gives C:\Jobs\, while a bare wing.txt gives an
    // empty text.
    const std::size_t at = path.str().find_last_of("\\/");
    return at == std::string::npos ? CString() : CString(path.str().substr(0, at + 1));
}

// Only the first item of the packet names the part. The fallback name serves three cases: no
// usable first item, an empty name, and a name of which nothing is left after cleaning.
CString partNameOf(OVIPProjector& packet) {
    const auto* first =
        packet.items.GetSize() > 0 ? dynamic_cast<const ProjectorCommandItem*>(packet.items[0]) : nullptr;
    if (first == nullptr || first->name.IsEmpty()) {
        return "PartFromOV";
    }
    const CString name = StringHelper::PurifyFilename(StringHelper::ReplaceCharacters(first->name, "*", 's'));
    return name.IsEmpty() ? CString("PartFromOV") : name;
}

// "Projections\" beside the target file, made when missing; the host's data folder when that fails.
CString projectionsFolder(const CString& targetFile) {
    CString folder;
    CString name;
    if (!StringHelper::ExtractDirectoryAndFilenameFromPath(targetFile, folder, name)) {
        return CString();
    }
    folder += TVXLang.Translate("Projections\\").str();
    // The mapped path is used only for the disk work here; the caller gets the unmapped folder and
    // maps the finished file path itself.
    const std::filesystem::path local = tvx::MapToLocalPath(folder.str());
    // Passing an error_code selects the overloads that report failure through it instead of
    // throwing, so a folder that cannot be made leads to the data folder.
    std::error_code error;
    if (!std::filesystem::exists(local, error)) {
        std::filesystem::create_directories(local, error);
        if (error) {
            return kDataFolder;
        }
    }
    return folder;
}

// The error number comes in as an argument, taken right after fopen failed, because the
// translation and text calls here could change errno before it is read.
void openFailed(const CString& path, int error) {
    CString text = TVXLang.Translate("Could not open pattern (part) file ");
    text += path.str();
    text += TVXLang.Translate(" for writing.\n").str();
    text += std::string(std::strerror(error)).substr(0, 1024);
    MessageBoxW(nullptr, tvx::Utf8ToUtf16(text.str()).c_str(),
                tvx::Utf8ToUtf16(TVXLang.Translate("Could Not Open File").str()).c_str(),
                MB_ICONERROR | MB_TOPMOST);
}

// The filter of the settings' type on one ply (the number-of-points refusal is checked before).
void filterPly(const FilterSettings& settings, ProjectorPoints& ply) {
    // Works on the packet's own ply, so points that are filtered out are gone from the packet too.
    // An unknown type leaves the ply as it came.
    switch (settings.m_filterType) {
    case FilterSettings::kMinAngle:
        hulva::FilterMinAngle(ply, settings.m_minAngle);
        break;
    case FilterSettings::kNumPoints:
        hulva::FilterNumPoints(ply, static_cast<unsigned>(settings.m_numPoints));
        break;
    case FilterSettings::kMinDistance:
        PlyFilters::MinDistance(ply.points, settings.m_minDistance);
        break;
    default:
        break;
    }
}

void writePoints(std::FILE* out, const ProjectorPoints& ply) {
    // The pen goes down after the first point, so a ply of one point has no "PENDOWN".
    for (std::size_t i = 0; i < ply.points.GetSize(); ++i) {
        if (i == 1) {
            std::fputs("PENDOWN\r\n", out);
        }
        const Vector& p = ply.points[i]->position;
        // %f writes six decimals, so 1.5 becomes 1.500000. The line ends are spelled out as CR LF
        // because the file is opened in binary mode, which translates nothing.
        std::fprintf(out, "GOTO  %f  %f  %f\r\n", p.x, p.y, p.z);
    }
}

} // namespace

namespace hulva {

bool FilterMinAngle(ProjectorPoints& ply, double minAngleDeg) {
    PlyFilters::MinAngle(ply.points, minAngleDeg);
    return true;
}

// True only when the filter was not refused and points are left; filterPly does not use the
// answer.
bool FilterNumPoints(ProjectorPoints& ply, unsigned wanted) {
    return PlyFilters::NumPoints(ply.points, wanted) != PlyFilters::Outcome::refused &&
           ply.points.GetSize() > 0;
}

} // namespace hulva

bool HulvaApp::ProjectHostPattern(OVIPProjector& packet) {
    OVHulvaProjector& inst = *m_pInstrument;
    const FilterSettings& filter = *m_pFilterSettings;
    // Fewer than two points asked for refuses every ply: refused before the file is opened, so
    // that no pattern file is emptied or appended to.
    if (filter.m_filterType == FilterSettings::kNumPoints && static_cast<unsigned>(filter.m_numPoints) < 2) {
        AfxMessageBox(PlyFilters::kTooFewPointsText, MB_ICONERROR);
        ShowStatus(TVXLang.Translate("Num Pts Filter Failed"));
        return false;
    }
    CString path = inst.PartName;
    const CString partName = partNameOf(packet);
    if (path.IsEmpty()) {
        // Without a current pattern there is nothing to append to, so new-part mode is forced and
        // the dialog is brought into line.
        inst.NewPart = 1;
        if (HulvaDlg* dialog = MainDialog(); dialog != nullptr && dialog->m_hWnd != nullptr) {
            dialog->SetPartMode(1);
        }
        path = inst.AutoAlignFile.IsEmpty() ? CString(kDataFolder) : projectionsFolder(inst.AutoAlignFile);
    }
    const bool newPart = inst.NewPart == 1;
    // A new part keeps only the folder of the path. With C:\Jobs\old.txt and a first item named
    // wing, the file is C:\Jobs\wing.txt; in the other mode the points are appended to old.txt and
    // the item's name is not used.
    if (newPart) {
        path = folderOf(path);
        path += partName.str();
        path += ".txt";
    }
    // "wb" empties an existing file of the same name, while "ab" keeps its content and writes
    // after it.
    std::FILE* out = std::fopen(tvx::MapToLocalPath(path.str()).c_str(), newPart ? "wb" : "ab");
    if (out == nullptr) {
        openFailed(path, errno);
        return false;
    }
    for (CObject* item : packet.items) {
        if (auto* ply = dynamic_cast<ProjectorPoints*>(item)) {
            // Each ply begins with the pen up so that no line joins it to the ply before. A ply
            // left without points still writes this line, and items that are not plies write
            // nothing.
            std::fputs("PENUP\r\n", out);
            filterPly(filter, *ply);
            writePoints(out, *ply);
        }
    }
    // Must come before ProjectPattern: closing flushes the buffered text, so the file is complete
    // on disk when it is projected.
    std::fclose(out);
    if (!ProjectPattern(path)) {
        return false;
    }
    // The new path becomes the current pattern only after it was projected. NewPart itself stays
    // 1, so the next packet starts another file in the same folder.
    if (newPart) {
        inst.PartName = path;
        if (HulvaDlg* dialog = MainDialog(); dialog != nullptr && dialog->m_hWnd != nullptr) {
            dialog->ShowPatternFile(path);
        }
    }
    return true;
}

// The cases must follow the filter types that filterPly applies, or the button would describe
// another filter. The widths pad with spaces: an angle of 5 reads "Min Angle  5.0 deg."
CString HulvaApp::GetFilterText() {
    const FilterSettings& filter = *m_pFilterSettings;
    CString text;
    switch (filter.m_filterType) {
    case FilterSettings::kMinAngle:
        text.Format("Filter: Min Angle %4.1f deg.", filter.m_minAngle);
        break;
    case FilterSettings::kNumPoints:
        text.Format("Filter: %ld Pts.", static_cast<long>(filter.m_numPoints));
        break;
    case FilterSettings::kMinDistance:
        text.Format("Filter: Min Dist. %6.2f in.", filter.m_minDistance);
        break;
    default:
        text = "Filter:  NONE SET";
        break;
    }
    return text;
}

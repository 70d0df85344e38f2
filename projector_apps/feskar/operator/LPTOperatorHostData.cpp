// Host data for the Operator: projection geometry becomes a layer of plies in the projector part
// (written into the database, entered into the job and projected) or the offline part; tool
// calibration points become the projector tool (database) or the offline tool (its own file).
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/mfc/Afx.h"
#include "platform/rudave/StringHelper.h"
#include "projector_apps/common/FilterSettings.h"
#include "projector_apps/feskar/files/CalTarget.h"
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/files/LPTPly.h"
#include "projector_apps/feskar/files/LPTProjPoint.h"
#include "projector_apps/feskar/files/Tool.h"
#include "projector_apps/feskar/operator/Blocking.h"
#include "projector_apps/feskar/operator/DatabasePath.h"
#include "projector_apps/feskar/operator/LPTOperator.h"
#include "projector_apps/feskar/operator/OperatorProgram.h"

#include <cmath>
#include <memory>

namespace {

// Host positions are scaled by this when m_units is 1: a coordinate of 2 is stored as 50.8.
// Otherwise they are stored as they come.
constexpr double kMillimetresPerInch = 25.4;
constexpr double kSetLayersWait = 15.0;

bool finite(const Vector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// WING becomes WING.xml, while a name that has an extension keeps it.
CString withExtension(const CString& name) {
    return StringHelper::ExtractExtensionFromPathname(name).IsEmpty() ? name + ".xml" : name;
}

} // namespace

// The cases must stay in step with those of filterPly. The minimum distance is shown in inches as
// entered, also for a millimetre job, because filterPly converts it only for the filtering itself.
CString LPTOperator::GetFilterDescription() const {
    CString caption;
    switch (m_filter->m_filterType) {
    case 1:
        caption.Format("Ply Filter: Min Angle %4.1f deg.", m_filter->m_minAngle);
        break;
    case 2:
        caption.Format("Ply Filter: %ld Pts.", static_cast<long>(m_filter->m_numPoints));
        break;
    case 3:
        caption.Format("Ply Filter: Min Dist. %6.2f in.", m_filter->m_minDistance);
        break;
    default:
        caption = "Ply Filter:  NONE SET";
        break;
    }
    return caption;
}

// Passes on failed writes as well as good ones; without a program object nothing is reported.
void LPTOperator::fileWritten(const CString& path, bool ok) {
    if (m_program != nullptr) {
        m_program->FileWritten(path, ok);
    }
}

// Uses the first tool of the packet only. The old targets are deleted before anything is written,
// so a false result from the later steps leaves the new targets in memory. For the database tool,
// true means that its file was written; the outcome of AddToolToJob is not part of the result.
bool LPTOperator::AddToolFromCalibration(const OVIPProjectorCAL& packet) {
    if (packet.tools.GetSize() == 0) {
        return false;
    }
    const ProjectorToolCal& calibration = *packet.tools.GetAt(0);
    Tool& tool = m_target == 1 ? *m_offlineTool : *m_tool;
    tool.m_targets.DeleteAll();
    tool.m_name = calibration.name;
    int number = 1;
    for (const ProjectorToolCalPoint* point : calibration.points) {
        const Vector position = m_units == 1 ? point->position * kMillimetresPerInch : point->position;
        if (!finite(position)) {
            continue; // a point that is not finite is not stored
        }
        auto target = std::make_unique<CalTarget>();
        target->m_laserNumber = 1;
        // Only stored points are counted, so the numbers have no gaps: if the second of three
        // points is dropped, the third gets number 2.
        target->m_number = number++;
        target->m_name = point->name;
        target->m_x = position.x;
        target->m_y = position.y;
        target->m_z = position.z;
        // The list takes ownership of the target.
        tool.m_targets.Add(target.release());
    }
    if (m_target == 1) {
        // The user is sent to the file choice only when the field is empty; reading the field
        // again shows whether a file was chosen.
        CString name = m_program->GetOfflineToolField();
        if (name.IsEmpty()) {
            m_program->OnSelectToolFile();
            name = m_program->GetOfflineToolField();
        }
        if (name.IsEmpty()) {
            return false; // no file chosen: nothing is written
        }
        name = StringHelper::StripSpaces(withExtension(name));
        // The finished name goes back into the field, so the next calibration finds it there and
        // does not ask again.
        m_program->SetOfflineToolField(name);
        tool.m_name = name;
        const bool ok = tool.WriteFile(name);
        fileWritten(name, ok);
        return ok;
    }
    const CString folder = GetDatabaseFolder();
    if (folder.IsEmpty()) {
        return false; // no database yet
    }
    const CString path =
        folder + "TOOLS\\" + StringHelper::ExtractBasenameFromPath(tool.m_name).str() + ".xml";
    // Written through the local path, but reported to the program by the database path.
    const bool ok = tool.WriteFile(CString(tvx::feskar::LocalDatabasePath(path)));
    fileWritten(path, ok);
    if (!ok) {
        return false;
    }
    AddToolToJob();
    AfxMessageBox("Hit OK after Manually Aligning Projector in Operator", MB_ICONINFORMATION);
    return true;
}

// A false result makes AddPlies drop the whole layer, not just this ply. A filter type other than
// 1, 2 or 3 lets the ply pass unchanged. A minimum distance of 0.5 becomes 12.7 in a millimetre
// job.
bool LPTOperator::filterPly(LPTPly& ply) const {
    switch (m_filter->m_filterType) {
    case 1:
        return ply.MinAngleFilter(m_filter->m_minAngle);
    case 2:
        return ply.NumPointsFilter(static_cast<unsigned>(m_filter->m_numPoints));
    case 3:
        // The dialog asks for inches; the points of a millimetre job are millimetres.
        return ply.MinDistanceFilter(m_units == 1 ? m_filter->m_minDistance * kMillimetresPerInch
                                                  : m_filter->m_minDistance);
    default:
        return true;
    }
}

// Builds one layer with a ply for each item of the packet, and adds it to the part only when all
// plies have passed the filter. For the database part, projection is started whatever AddPartToJob
// returned, so true does not tell whether the part entered the job.
bool LPTOperator::AddPlies(const OVIPProjector& packet) {
    if (m_target != 0 && m_target != 1) {
        return true; // nothing is stored
    }
    LPTPart& part = m_target == 0 ? *m_part : *m_offlinePart;
    const CString field =
        m_target == 0 ? m_program->GetProjectorPartField() : m_program->GetOfflinePartField();
    // The projector part is named by its base name (its file is PARTS\ + name + .xml in the
    // database); the offline part by its file name.
    const CString name = m_target == 0 ? StringHelper::ExtractBasenameFromPath(field) : withExtension(field);
    if (field.IsEmpty() || name.IsEmpty()) {
        return false;
    }
    // Another name starts an empty part, while the same name keeps the layers already there, so
    // successive packets add up in one part.
    if (!StringHelper::NameCompare(name, part.m_name)) {
        part.Clear();
        part.m_name = name;
    }
    // Read before the new layer is added. With 3 here and a first item named RIB, the layer is
    // called L3-RIB and its plies L3-RIB-ply 1, L3-RIB-ply 2 and so on.
    const int layerNumber = part.m_highestPly;
    auto layer = std::make_unique<LPTPly>();
    CString firstName;
    // The class is checked before the cast. An empty packet, or a first item of another class,
    // leaves firstName empty.
    if (packet.items.GetSize() > 0 && packet.items.GetAt(0)->IsKindOf(RUNTIME_CLASS(ProjectorCommandItem))) {
        firstName = static_cast<const ProjectorCommandItem*>(packet.items.GetAt(0))->name;
    }
    if (packet.items.GetSize() > 0) {
        layer->m_name.Format("L%d-%s", layerNumber, firstName.GetString());
    }
    int index = 0;
    for (const CObject* item : packet.items) {
        auto ply = std::make_unique<LPTPly>();
        ply->m_name.Format("L%d-%s-ply %d", layerNumber, firstName.GetString(), ++index);
        // An item of another class still becomes a ply, but one without points, and it uses up a
        // ply number.
        if (item->IsKindOf(RUNTIME_CLASS(ProjectorPoints))) {
            int number = 0;
            for (const ProjectorPointAndNormal* source : static_cast<const ProjectorPoints*>(item)->points) {
                const Vector position =
                    m_units == 1 ? source->position * kMillimetresPerInch : source->position;
                if (!finite(position)) {
                    continue;
                }
                auto point = std::make_unique<LPTProjPoint>();
                point->position = position;
                // The normal gives a direction, so it is not scaled with the units.
                if (source->HasNormal()) {
                    point->SetNormal(source->GetNormal());
                }
                point->m_number = ++number;
                point->name.Format("P %d", number);
                ply->m_points.Add(point.release());
            }
        }
        // One ply that fails ends the call, and the layer built so far is freed with its
        // unique_ptr.
        if (!filterPly(*ply)) {
            return false; // nothing is stored
        }
        layer->m_plies.Add(ply.release());
    }
    if (m_target == 1) {
        part.m_plies.Add(layer.release());
        const bool ok = part.WriteFile(part.m_name);
        fileWritten(part.m_name, ok);
        return ok;
    }
    const CString folder = GetDatabaseFolder();
    if (folder.IsEmpty()) {
        return false; // no database yet: nothing is written into it
    }
    // Taken now because release() on the next line leaves the pointer null. The cut is after the
    // first dash: L3-RIB gives RIB, and a dash within the item's name stays. If there is no dash,
    // Find gives -1 and the whole name is used.
    const CString layerText = layer->m_name.Mid(layer->m_name.Find('-') + 1);
    part.m_plies.Add(layer.release());
    const CString path = folder + "PARTS\\" + part.m_name.str() + ".xml";
    fileWritten(path, part.WriteFile(CString(tvx::feskar::LocalDatabasePath(path))));
    // SetLayers is sent only after AddPartToJob has set the active part. OnReplyText clears the
    // flag when the reply comes.
    if (AddPartToJob()) {
        m_pendingSetLayers = 1;
        if (SendCommand(CString("SetLayers,") + layerText.str())) {
            Blocking(kSetLayersWait, &m_pendingSetLayers).Wait();
        }
    }
    StartProjection();
    return true;
}

// Build and Load: projections traced into the trajectory, and the trajectory text file that
// records and replays them.
#include "projector/trajectory/CTrajectory.h"

#include "platform/win32/LastError.h"
#include "projector/projection/CProjection.h"
#include "projector/trajectory/RampedPath.h"
#include "projector/trajectory/TrajectoryTextFile.h"

#include <memory>
#include <new>

namespace Quorix::Device::Projector {

namespace {

using Geometry::CRotation3D;
using Geometry::CVector3D;

} // namespace

// Traces the projection in the encoding this trajectory uses and, when a path is given, records
// the attempt in the text file. The result tells only about the trace.
BOOL CTrajectory::Build(IProjection* projection, const IDeviceTransform& transform, const WCHAR* path) {
    // Only the library's projection can be walked; another implementation is refused like null.
    auto* ours = dynamic_cast<CProjection*>(projection);
    if (ours == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL result = FALSE;
    // An empty projection leaves the result FALSE, and no error code is set here for it.
    if (ours->GetCount() > 0) {
        result = m_olderEncoding != 0 ? BuildOlder(*ours, transform) : BuildNewer(*ours, transform);
    }
    // The pose is recorded even when the build failed, but the primitives follow only after a
    // success, so a refused build leaves a bare pose record. Load passes null here, so a replay
    // appends nothing.
    if (path != nullptr) {
        std::string text =
            TrajectoryTextFile::PoseRecord(transform.GetRotation(), transform.GetTranslation());
        if (result) {
            for (const CProjectionPoint* primitive = ours->First(); primitive != nullptr;
                 primitive = primitive->Next()) {
                text += TrajectoryTextFile::PrimitiveRecord(*primitive);
            }
        }
        TrajectoryTextFile::Append(path, text); // a file that cannot be written leaves the result
    }
    return result;
}

// The open path goes into a working array of device points (flags word = flags byte << 8 |
// duration) and comes back only when the trace succeeds.
BOOL CTrajectory::BuildOlder(CProjection& projection, const IDeviceTransform& transform) {
    const std::unique_ptr<CDevicePoint[]> points(new (std::nothrow) CDevicePoint[kCapacity]);
    if (points == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // Only the open path is carried over; records from m_openCount up to m_count are not.
    for (WORD i = 0; i < m_openCount; ++i) {
        const BYTE* record = Record(i);
        points[i].SetPhi(PointRecord::Phi(record));
        points[i].SetTheta(PointRecord::Theta(record));
        // Flags 0x12 and duration 0x34 become 0x1234; the loop after the trace splits the word
        // again with a shift and a narrowing cast.
        points[i].SetFlags(
            static_cast<WORD>(PointRecord::Flags(record) << 8 | PointRecord::Duration(record)));
    }
    // The trace works on local counts, so a failure leaves the members and the stored records as
    // they were.
    WORD open = m_openCount;
    WORD count = m_count;
    if (!RampedPath::Trace(projection, &transform, points.get(), open, count)) {
        return FALSE;
    }
    for (WORD i = 0; i < count; ++i) {
        const WORD flags = points[i].GetFlags();
        PointRecord::Write(MutableRecord(i), points[i].GetPhi(), static_cast<BYTE>(flags >> 8),
                           points[i].GetTheta(), static_cast<BYTE>(flags));
    }
    m_openCount = open;
    m_count = count;
    return TRUE;
}

// Primitives are gathered until the next pose record and then built together. For the lines L, C,
// L the first L is built with the pose the caller passed in and the second with the pose from C.
// The caller's transform keeps the last pose read.
BOOL CTrajectory::Load(const WCHAR* path, IDeviceTransform& working) {
    CProjection projection;
    BOOL result = TRUE;
    const auto buildGroup = [&] {
        // Two pose records in a row leave nothing to build; without this test Build would return
        // FALSE for the empty projection and spoil the result.
        if (projection.GetCount() > 0) {
            result &= Build(&projection, working, nullptr);
            projection.Clear();
        }
    };
    const bool opened = TrajectoryTextFile::ForEachLine(path, [&](std::string_view line) {
        TrajectoryTextFile::Record record;
        // A line that is no valid record is skipped and does not affect the result.
        if (!TrajectoryTextFile::Parse(line, record)) {
            return;
        }
        const auto& v = record.values;
        if (record.kind == 'C') {
            const CRotation3D rotation(v[0], v[1], v[2]);
            // The waiting primitives belong to the old pose, so they must be built before SetPose
            // replaces it.
            buildGroup();
            working.SetPose(rotation, CVector3D(v[3], v[4], v[5]));
        } else if (record.kind == 'L') {
            result &= projection.AddLine(v[0], v[1], v[2], v[3], v[4], v[5], record.colour);
        } else {
            const CRotation3D rotation(v[7], v[8], v[9]);
            result &=
                projection.AddEllipse(v[0], v[1], v[2], v[3], v[4], v[5], v[6], record.colour, &rotation);
        }
    });
    if (!opened) {
        return FALSE;
    }
    // No pose record follows the last group, so it is built here.
    buildGroup();
    return result;
}

} // namespace Quorix::Device::Projector

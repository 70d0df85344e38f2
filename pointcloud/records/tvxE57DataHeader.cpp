/*
 * Stores or loads a scan header through one list of fields, so both directions share the same
 * order. That order is the file format: moving a line makes existing files unreadable.
 */
#include "pointcloud/records/tvxE57DataHeader.h"

#include "pointcloud/records/Exchange.h"

void tvxE57DataHeader::Serialize(CArchive& ar) {
    using tvx::Exchange;
    // When storing, this is kVersion (2), so both tests below hold; when loading, it is the
    // version found in the stream.
    const BYTE version = tvx::ExchangeVersion(ar, kVersion);
    for (CString& text : m_strings) {
        Exchange(ar, text);
    }
    Exchange(ar, m_temperature, m_relativeHumidity, m_atmosphericPressure, m_colorMode);
    // A field added later needs a higher version and a test like this one; read unconditionally,
    // it would take the bytes of the next field in older data.
    if (version >= 1) {
        Exchange(ar, m_option);
    }
    if (version >= 2) {
        Exchange(ar, m_scanIndex);
    }
    auto& c = m_cartesianBounds;
    Exchange(ar, c.xMinimum, c.xMaximum, c.yMinimum, c.yMaximum, c.zMinimum, c.zMaximum);
    auto& s = m_sphericalBounds;
    Exchange(ar, s.rangeMinimum, s.rangeMaximum, s.elevationMinimum, s.elevationMaximum, s.azimuthStart,
             s.azimuthEnd);
    auto& i = m_indexBounds;
    Exchange(ar, i.rowMinimum, i.rowMaximum, i.columnMinimum, i.columnMaximum, i.returnMinimum,
             i.returnMaximum);
    Exchange(ar, m_intensityLimits.intensityMinimum, m_intensityLimits.intensityMaximum);
    Exchange(ar, m_acquisitionStart.dateTimeValue, m_acquisitionStart.isAtomicClockReferenced);
    Exchange(ar, m_acquisitionEnd.dateTimeValue, m_acquisitionEnd.isAtomicClockReferenced);
    auto& q = m_pose.rotation;
    Exchange(ar, q.w, q.x, q.y, q.z);
    Exchange(ar, m_pose.translationX, m_pose.translationY, m_pose.translationZ);
}

// The trajectory, kept in the byte layout of the frame that projecting sends: a 9-byte header
// (command byte 0x30 older or 0x31 newer encoding, length, time word, checksum) followed by up to
// 10,000 point records, so that the frame goes out as it stands. The format and the clip mode are
// fixed at creation. Calibrations reach the path builders through IDeviceTransform.
#pragma once

#include "projector/trajectory/IDeviceTransform.h"
#include "projector/trajectory/ITrajectory.h"
#include "projector/trajectory/PointRecord.h"

#include <array>
#include <span>

namespace Quorix::Device::Projector {

class CProjection;

class CTrajectory final : public ITrajectory {
public:
    static constexpr WORD kCapacity = 10000;
    static constexpr std::size_t kHeaderSize = 9;
    static constexpr BYTE kOlderCommand = 0x30;
    static constexpr BYTE kNewerCommand = 0x31;

    // The older encoding gets clip mode 0 whatever is asked. Null (last error 8) without memory.
    static CTrajectory* Create(bool olderEncoding, DWORD clipMode);
    CTrajectory& operator=(const CTrajectory&) = delete;

    BOOL Load(const WCHAR* path) override;
    BOOL Build(IProjection* projection, ICalibration* calibration, const WCHAR* path) override;
    void Clear() override;
    float GetTurnCount() const override;
    WORD GetCount() const override { return m_count; }
    DWORD GetLength() const override;
    BOOL IsOlderEncoding() const override { return m_olderEncoding != 0 ? TRUE : FALSE; }
    void Release() override { delete this; }
    BOOL AddPoint(float phi, float theta, unsigned colour) override;
    BOOL AddMove(const CDevicePoint* from, const CDevicePoint* to) override;
    BOOL AddEllipsePath(const CProjectionEllipse* ellipse, ICalibration* calibration) override;
    BOOL AddLinePath(const CProjectionLine* line, ICalibration* calibration) override;
    ITrajectory* CloneForProjection() const override;

    // The same operations with the calibration given as its transform.
    BOOL Build(IProjection* projection, const IDeviceTransform& transform, const WCHAR* path);
    BOOL AddEllipsePath(const CProjectionEllipse& ellipse, const IDeviceTransform& transform);
    BOOL AddLinePath(const CProjectionLine& line, const IDeviceTransform& transform);
    // Load with working as the working calibration (its pose is set by the file's pose records).
    BOOL Load(const WCHAR* path, IDeviceTransform& working);

    // Fills the header, durations (newer encoding) and checksum for the timing value r.
    BOOL Encode(BYTE r);
    void EncodeOlder(BYTE r);
    void EncodeNewer(unsigned a, unsigned b, BYTE r);
    // Removes doubled lit points on straight runs of a newer-encoding copy.
    void Simplify();

    // The frame: header and the records held (9 + 6 n bytes).
    std::span<const BYTE> Frame() const {
        return std::span(m_frame).first(kHeaderSize + m_count * PointRecord::kSize);
    }
    const BYTE* Record(WORD index) const { return &m_frame[kHeaderSize + index * PointRecord::kSize]; }
    WORD GetOpenCount() const { return m_openCount; }
    DWORD GetClipMode() const { return m_clipMode; }

private:
    CTrajectory(bool olderEncoding, DWORD clipMode);
    CTrajectory(const CTrajectory&) = default;
    ~CTrajectory() override = default;

    BYTE* MutableRecord(WORD index) { return &m_frame[kHeaderSize + index * PointRecord::kSize]; }
    BOOL AddPoint(const CDevicePoint& point, unsigned colour);
    // AddMove from the last point held (dark) to point; TRUE without points.
    BOOL MoveFromLast(const CDevicePoint& point);
    BOOL BuildNewer(const CProjection& projection, const IDeviceTransform& transform);
    BOOL BuildOlder(CProjection& projection, const IDeviceTransform& transform);
    // The length word, the low 24 bits of the time word and the checksum.
    void FinishFrame(double time);

    std::array<BYTE, kHeaderSize + kCapacity * PointRecord::kSize> m_frame{};
    WORD m_count = 0;
    WORD m_openCount = 0;
    DWORD m_olderEncoding = 0;
    DWORD m_reserved = 0; // always 0, kept for the layout of the record
    DWORD m_clipMode = 0;
};

} // namespace Quorix::Device::Projector

// A trajectory as callers see it: the path one projector draws, at most 10,000 points in the
// projector's two deflection angles, each with its laser flags and a duration byte. The order of
// the operations is part of the contract. Results of type BOOL are non-zero on success.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector {

class CDevicePoint;
class CProjectionEllipse;
class CProjectionLine;
class ICalibration;
class IProjection;

class ITrajectory {
public:
    // Appends the points built from a trajectory text file, one group of primitives per pose record.
    virtual BOOL Load(const WCHAR* path) = 0;
    // Appends the path of the projection traced through the calibration; appends the trajectory
    // text file at path when path is not null.
    virtual BOOL Build(IProjection* projection, ICalibration* calibration, const WCHAR* path) = 0;
    // Forgets every point.
    virtual void Clear() = 0;
    // The total change of direction of the path in full turns.
    virtual float GetTurnCount() const = 0;
    virtual WORD GetCount() const = 0;
    // The length of the closed path in angle words (the larger axis step per point).
    virtual DWORD GetLength() const = 0;
    virtual BOOL IsOlderEncoding() const = 0;
    // Destroys the trajectory.
    virtual void Release() = 0;
    // One point given in device degrees with the lasers the colour word 0xIIRRGGBB names.
    virtual BOOL AddPoint(float phi, float theta, unsigned colour) = 0;
    // The dark points of a jump from one device point to another.
    virtual BOOL AddMove(const CDevicePoint* from, const CDevicePoint* to) = 0;
    virtual BOOL AddEllipsePath(const CProjectionEllipse* ellipse, ICalibration* calibration) = 0;
    virtual BOOL AddLinePath(const CProjectionLine* line, ICalibration* calibration) = 0;
    // A new trajectory prepared for sending (the caller releases it), or null.
    virtual ITrajectory* CloneForProjection() const = 0;

protected:
    // Trajectories are destroyed through Release.
    virtual ~ITrajectory() = default;
};

} // namespace Quorix::Device::Projector

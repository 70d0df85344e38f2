// A projector's calibration: the points made from a calibration object's targets with their tracking
// results, the world-to-projector pose, the angle scaling, the projection area and the residuals of
// the last fit. The transforms convert world points to device angles and words through the pose.
#pragma once

#include "projector/calibration/ICalibration.h"
#include "projector/calibration/pose/PoseFit.h"
#include "projector/tracking/CDevicePoint.h"
#include "projector/tracking/CTarget.h"

#include <numbers>
#include <vector>

namespace Quorix::Device::Projector {

class CCalibration final : public ICalibration {
public:
    static constexpr double kDefaultScaling = std::numbers::pi / 180.0;

    // Takes the points; a is the maximum angle (device degrees), projectionLength the area's depth (mm).
    CCalibration(std::vector<Calibration::CTarget> points, IProjector* projector, float maxAngle,
                 double projectionLength);
    // Every field of source except its points.
    CCalibration(const CCalibration& source, std::vector<Calibration::CTarget> points);

    BOOL CalculateRotationTranslation() override;
    ICalibration* Clone() const override;
    IProjector* GetProjector() const override { return m_projector; }
    Tracking::IPoint* GetPointTracking(const WCHAR* name) const override;
    Geometry::CVector3D* GetProjectorPosition() const override;
    double GetMaxError() const override { return m_maxResidual * m_scalePhi; }
    double GetMeanError() const override { return m_meanResidual * m_scalePhi; }
    const WCHAR* GetPoint(unsigned index) const override;
    unsigned GetPointCount() const override { return static_cast<unsigned>(m_points.size()); }
    unsigned GetMeasuredPointCount() const override;
    float GetMaxAngle() const override { return m_maxAngle; }
    Geometry::CVector3D* GetAreaLength() const override;
    Geometry::CVector3D* GetAreaStart() const override;
    Geometry::CRotation3D* GetRotation() const override;
    Geometry::CVector3D* GetTranslation() const override;
    Geometry::CVector3D* GetPointPosition(const WCHAR* name) const override;
    void ResetPoints() override;
    BOOL ResetPoint(const WCHAR* name) override;
    BOOL Load(const WCHAR* path) override;
    void Release() override { delete this; }
    BOOL Save(const WCHAR* path) override;
    BOOL SetPointTracking(const WCHAR* name, const Tracking::IPoint* point) override;
    BOOL SetAreaLength(const Geometry::CVector3D* length) override;
    BOOL SetAreaStart(const Geometry::CVector3D* start) override;
    BOOL SetRotationTranslation(const Geometry::CRotation3D* rotation,
                                const Geometry::CVector3D* translation) override;
    Geometry::CVector3D* IntersectPlaneZ(const Tracking::IPoint* point, double z) const override;
    Tracking::IPoint* GetPredictedPoint(const WCHAR* name) const override;

    // R p + t: the point in the projector's frame, which looks along its -z axis.
    Geometry::CVector3D WorldToProjector(const Geometry::CVector3D& world) const {
        const Geometry::CVector3D rotated = m_rotation * world;
        return Geometry::CVector3D(rotated.x + m_translation.x, rotated.y + m_translation.y,
                                   rotated.z + m_translation.z);
    }
    // The words of a world point; TRUE when it lies in the area. Beyond the area's bounds a word is
    // -32768 or 32767; a PHI word is also 32767 when the distance lies outside.
    BOOL WorldToDevice(const Geometry::CVector3D& world, CDevicePoint& device) const;
    // The device angles (PHI, THETA) of a world point; TRUE when the point lies in the area.
    BOOL WorldToAngles(const Geometry::CVector3D& world, double angles[2]) const;
    // Moves the outside ends of segment a-b onto the area's boundary (to one device word) and fills
    // their words; TRUE when both ends lie in the area after that.
    BOOL ClipSegment(Geometry::CVector3D& a, Geometry::CVector3D& b, CDevicePoint& deviceA,
                     CDevicePoint& deviceB) const;
    // The world point on the plane of that z seen at device angles (phi, theta).
    Geometry::CVector3D AnglesToPlaneZ(double phi, double theta, double z) const;

    // The factor of a "ScalingPhi" or "ScalingTheta" reading (device degrees per eighth turn):
    // pi / (4 v) for 40 < v < 50, else the default.
    static double ScalingFromReading(double degrees);
    // A point is measured when its valid bit is set and both angles lie strictly within 44 degrees.
    static bool IsMeasured(const Tracking::CPoint& tracking);

    // The fit's working state.
    std::vector<Calibration::CTarget>& Points() { return m_points; }
    const std::vector<Calibration::CTarget>& Points() const { return m_points; }
    const Geometry::CRotation3D& Rotation() const { return m_rotation; }
    const Geometry::CVector3D& Translation() const { return m_translation; }
    void SetPose(const Geometry::CRotation3D& rotation, const Geometry::CVector3D& translation);
    double ScalePhi() const { return m_scalePhi; }
    double ScaleTheta() const { return m_scaleTheta; }
    void SetScales(double phi, double theta);
    bool ScalesFitted() const { return m_fitScaling != 0; }
    // The residuals as the fit stores them; GetMeanError and GetMaxError scale them by the PHI factor.
    void SetResiduals(double mean, double max);
    // What the last CalculateRotationTranslation ran: its estimate, whether the refined pose was kept
    // and the solver steps it made.
    const FitAccount& LastFit() const { return m_lastFit; }

private:
    struct ProjectorAngles {
        double phi;
        double theta;
        double distance;
    };

    CCalibration(const CCalibration&) = default;
    ~CCalibration() override = default;

    // Degrees held within the float range, for the tracking record's setters.
    static float ToFloatDegrees(double degrees);
    ProjectorAngles Project(const Geometry::CVector3D& world) const;
    bool DistanceInArea(double distance) const;
    // The first (or the last) point of that name; null when none.
    const Calibration::CTarget* FindFirst(const WCHAR* name) const;
    const Calibration::CTarget* FindLast(const WCHAR* name) const;
    Calibration::CTarget* FindFirst(const WCHAR* name);

    std::vector<Calibration::CTarget> m_points;
    IProjector* m_projector;
    double m_scalePhi = kDefaultScaling;
    double m_scaleTheta = kDefaultScaling;
    Geometry::CRotation3D m_rotation;
    Geometry::CVector3D m_translation{0.0, 0.0, -2000.0};
    double m_meanResidual = 0.0;
    double m_maxResidual = 0.0;
    float m_maxAngle;
    Geometry::CVector3D m_areaLength;
    Geometry::CVector3D m_areaStart;
    int m_fitScaling = 0;
    FitAccount m_lastFit;
};

} // namespace Quorix::Device::Projector

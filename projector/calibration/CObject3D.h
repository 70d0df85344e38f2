// The calibration object: up to 200 named targets in the order they were added, the object-to-world
// pose and a reference plane, stored in a calibration object file (INI) or a target list file.
#pragma once

#include "projector/calibration/IObject3D.h"
#include "projector/tracking/CTarget.h"

#include <vector>

namespace Quorix::Device::Projector::Calibration {

// Objects live on the heap only: the destructor is private, so Release is the way to end one, and
// the copy constructor is private, so copies are made through Clone.
class CObject3D final : public IObject3D {
public:
    static constexpr unsigned kMaxTargets = 200;

    CObject3D();

    BOOL AddTarget(const WCHAR* name, double x, double y, double z) override;
    BOOL RemoveTarget(unsigned index) override;
    void Clear() override;
    IObject3D* Clone() const override;
    Geometry::CVector3D* GetTargetPosition(unsigned index) const override;
    const WCHAR* GetTargetName(unsigned index) const override;
    unsigned GetTargetCount() const override { return m_count; }
    Geometry::CVector3D* GetPlaneVector(unsigned index) const override;
    Geometry::CRotation3D* GetRotation() const override;
    Geometry::CVector3D* GetTranslation() const override;
    BOOL Load(const WCHAR* path, unsigned format) override;
    void Release() override { delete this; }
    BOOL Save(const WCHAR* path, unsigned format) override;
    BOOL SetTargetPosition(unsigned index, const Geometry::CVector3D* position) override;
    BOOL SetPlaneVector(unsigned index, const Geometry::CVector3D* vector) override;
    BOOL SetRotation(const Geometry::CRotation3D* rotation) override;
    BOOL SetTranslation(const Geometry::CVector3D* translation) override;
    // Start of the whole array, spare slots included; readers must stop at GetTargetCount().
    const CTarget* GetTargets() const override { return m_targets.data(); }
    // Unlike GetRotation this allocates nothing, but the reference is valid only while the object
    // lives and shows later changes.
    const Geometry::CRotation3D& GetRotationRef() const override { return m_rotation; }
    const Geometry::CVector3D& GetTranslationRef() const override { return m_translation; }

private:
    CObject3D(const CObject3D&) = default;
    ~CObject3D() override = default;

    // The two file formats (ObjectIniFile.cpp, TargetListFile.cpp).
    BOOL LoadIni(const WCHAR* path);
    BOOL SaveIni(const WCHAR* path) const;
    BOOL LoadTargetList(const WCHAR* path);
    BOOL SaveTargetList(const WCHAR* path) const;

    // Slots from m_count on are spare and hold no target, so the vector's size() is not the number
    // of targets.
    std::vector<CTarget> m_targets;
    Geometry::CRotation3D m_rotation;
    Geometry::CVector3D m_translation;
    unsigned m_count = 0;
    // Origin plus default size gives (500, 500, 0), so the defaults span -500 to 500 in x and y.
    Geometry::CVector3D m_planeOrigin{-500.0, -500.0, 0.0};
    // Kept at unit length by SetPlaneVector; code that assigns it directly has to do the same.
    Geometry::CVector3D m_planeNormal{0.0, 0.0, 1.0};
    Geometry::CVector3D m_planeSize{1000.0, 1000.0, 0.0};
};

} // namespace Quorix::Device::Projector::Calibration

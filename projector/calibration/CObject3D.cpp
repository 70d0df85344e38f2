/*
 * Holds named targets, a pose and a reference plane in memory. The constructor allocates the
 * target array at full size and m_count marks how many leading slots are in use, so adding,
 * removing and clearing change the count and not the allocation. Getters that return a vector or
 * rotation pointer make a new heap object that passes to the caller, and give null for a bad index
 * or when memory runs out. Load and Save pick a private method by format number.
 */
#include "projector/calibration/CObject3D.h"

#include <algorithm>
#include <new>

namespace Quorix::Device::Projector::Calibration {
namespace {

enum PlaneVector : unsigned { kOrigin = 0, kNormal = 1, kSize = 2 };

// The length of a name without its terminator, or kNameLength when none ends within it.
std::size_t NameLength(const WCHAR* name) {
    std::size_t n = 0;
    while (n < CTarget::kNameLength && name[n] != u'\0') {
        ++n;
    }
    return n;
}

bool SameName(const CTarget& target, const WCHAR* name, std::size_t length) {
    // Comparing length + 1 characters takes in the terminator, so "A" does not match "AB". The
    // length must be below kNameLength, or the comparison would run past the stored array.
    return std::equal(name, name + length + 1, target.name.begin());
}

template <class T> T* NewCopy(const T& value) {
    return new (std::nothrow) T(value);
}

} // namespace

CObject3D::CObject3D() : m_targets(kMaxTargets) {}

BOOL CObject3D::AddTarget(const WCHAR* name, double x, double y, double z) {
    if (name == nullptr || m_count >= kMaxTargets) {
        return FALSE;
    }
    // Longer names are refused rather than cut, so that two long names never merge.
    const std::size_t length = NameLength(name);
    if (length >= CTarget::kNameLength) {
        return FALSE;
    }
    const auto used = m_targets.begin() + m_count;
    auto target =
        std::find_if(m_targets.begin(), used, [&](const CTarget& t) { return SameName(t, name, length); });
    // A known name keeps its slot and index and only gets a new position. Otherwise the search
    // ends on the first spare slot, which exists because m_count was checked above.
    if (target == used) {
        target->name.fill(u'\0');
        std::copy_n(name, length, target->name.begin());
        ++m_count;
    }
    target->position = Geometry::CVector3D(x, y, z);
    // The old record was taken at the old position, so it must not stay with the new one.
    target->tracking = Tracking::CPoint();
    return TRUE;
}

BOOL CObject3D::RemoveTarget(unsigned index) {
    if (index >= m_count) {
        return FALSE;
    }
    // Later targets move down one slot, so their indexes drop by one. With 5 targets, removing
    // index 1 moves slots 2 to 4 into 1 to 3, and slot 4 becomes spare.
    std::move(m_targets.begin() + index + 1, m_targets.begin() + m_count, m_targets.begin() + index);
    --m_count;
    m_targets[m_count].name.fill(u'\0');
    return TRUE;
}

void CObject3D::Clear() {
    std::fill(m_targets.begin(), m_targets.begin() + m_count, CTarget());
    m_count = 0;
}

IObject3D* CObject3D::Clone() const {
    try {
        // Copying the target array allocates too and can throw, so the catch covers both the
        // object and its array.
        return new CObject3D(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

Geometry::CVector3D* CObject3D::GetTargetPosition(unsigned index) const {
    return index < m_count ? NewCopy(m_targets[index].position) : nullptr;
}

const WCHAR* CObject3D::GetTargetName(unsigned index) const {
    // Points into the array and is no copy: after RemoveTarget the same address can hold the name
    // of the next target.
    return index < m_count ? m_targets[index].name.data() : nullptr;
}

Geometry::CVector3D* CObject3D::GetPlaneVector(unsigned index) const {
    switch (index) {
    case kOrigin:
        return NewCopy(m_planeOrigin);
    case kNormal:
        return NewCopy(m_planeNormal);
    case kSize:
        return NewCopy(m_planeSize);
    default:
        return nullptr;
    }
}

Geometry::CRotation3D* CObject3D::GetRotation() const {
    return NewCopy(m_rotation);
}

Geometry::CVector3D* CObject3D::GetTranslation() const {
    return NewCopy(m_translation);
}

BOOL CObject3D::Load(const WCHAR* path, unsigned format) {
    if (path == nullptr) {
        return FALSE;
    }
    switch (format) {
    case 0:
        return LoadIni(path);
    case 1:
        return LoadTargetList(path);
    default:
        return FALSE;
    }
}

BOOL CObject3D::Save(const WCHAR* path, unsigned format) {
    if (path == nullptr) {
        return FALSE;
    }
    switch (format) {
    case 0:
        return SaveIni(path);
    case 1:
        return SaveTargetList(path);
    default:
        return FALSE;
    }
}

BOOL CObject3D::SetTargetPosition(unsigned index, const Geometry::CVector3D* position) {
    if (position == nullptr || index >= m_count) {
        return FALSE;
    }
    m_targets[index].position = Geometry::CVector3D(position->x, position->y, position->z);
    m_targets[index].tracking = Tracking::CPoint();
    return TRUE;
}

BOOL CObject3D::SetPlaneVector(unsigned index, const Geometry::CVector3D* vector) {
    if (vector == nullptr) {
        return FALSE;
    }
    switch (index) {
    case kOrigin:
        m_planeOrigin = *vector;
        return TRUE;
    case kNormal: {
        const double length = vector->Length();
        if (length == 0.0) {
            return FALSE;
        }
        // Stored at unit length, so (0, 3, 4) becomes (0, 0.6, 0.8). The zero check above prevents
        // a division by zero.
        m_planeNormal = *vector / length;
        return TRUE;
    }
    case kSize:
        if (vector->x < 0.0 || vector->y < 0.0) {
            return FALSE;
        }
        m_planeSize = *vector;
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CObject3D::SetRotation(const Geometry::CRotation3D* rotation) {
    if (rotation == nullptr) {
        return FALSE;
    }
    m_rotation = *rotation;
    return TRUE;
}

BOOL CObject3D::SetTranslation(const Geometry::CVector3D* translation) {
    if (translation == nullptr) {
        return FALSE;
    }
    m_translation = *translation;
    return TRUE;
}

} // namespace Quorix::Device::Projector::Calibration

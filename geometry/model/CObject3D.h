// A named 3D object: a singly linked list of entities in insertion order, with a tail pointer for
// appending and an index for GetEntity, so that filling and walking n entities takes O(n).
#pragma once

#include "geometry/model/CEntity3D.h"
#include "geometry/model/CadFormats.h"
#include "geometry/model/IObject3D.h"
#include "geometry/model/NameField.h"

#include <vector>

namespace Geometry::Model {

class CObject3D final : public IObject3D {
public:
    // name is cut to 255 characters; null gives an empty name. formats are the CAD readers and
    // writer of LoadFile and SaveDXF; without them LoadFile reads nothing and SaveDXF writes only
    // with skipWrite.
    explicit CObject3D(const WCHAR* name, CadFormats formats = {});
    CObject3D(const CObject3D&) = delete;
    CObject3D& operator=(const CObject3D&) = delete;
    ~CObject3D() override;

    IEntity3D* AddArc(const WCHAR* layer, const WCHAR* group, const WCHAR* name, const double centre[3],
                      const double axis[3], double rotationAngle, double radius, double startAngle,
                      double sweepAngle, unsigned colour) override;
    IEntity3D* AddCircle(const WCHAR* layer, const WCHAR* group, const WCHAR* name, const double centre[3],
                         const double axis[3], double rotationAngle, double radius, unsigned colour) override;
    unsigned LoadFile(const WCHAR* path) override;
    IEntity3D* AddLine(const WCHAR* layer, const WCHAR* group, const WCHAR* name, const double start[3],
                       const double end[3], const double axis[3], double rotationAngle,
                       unsigned colour) override;
    IEntity3D* AddPoint(const WCHAR* layer, const WCHAR* group, const WCHAR* name, const double position[3],
                        const double axis[3], double rotationAngle, unsigned colour) override;
    IEntity3D* AddRectangle(const WCHAR* layer, const WCHAR* group, const WCHAR* name, const double centre[3],
                            const double axis[3], double rotationAngle, double width, double height,
                            unsigned colour) override;
    IEntity3D* AddSpline(const WCHAR* layer, const WCHAR* group, const WCHAR* name, unsigned flags,
                         unsigned degree, const double* knots, unsigned knotCount,
                         const double* controlPoints, unsigned controlPointCount, const double axis[3],
                         double rotationAngle, unsigned colour) override;
    IEntity3D* AddString(const WCHAR* layer, const WCHAR* group, const WCHAR* text, const double position[3],
                         const double axis[3], double rotationAngle, double height, unsigned colour) override;
    void Clear() override;
    IEntity3D* GetEntity(unsigned index) const override;
    const WCHAR* GetName() const override { return m_name.c_str(); }
    unsigned GetCount() const override { return static_cast<unsigned>(m_index.size()); }
    void Release() override;
    BOOL RemoveEntity(IEntity3D* entity) override;
    BOOL SaveDXF(const WCHAR* path, bool skipWrite) override;
    IEntity3D* AddEntity(CEntity3D* entity) override;

private:
    NameField m_name;
    CEntity3D* m_first = nullptr;    // head of the list, which owns the entities
    CEntity3D* m_last = nullptr;     // tail, where entities are appended
    std::vector<CEntity3D*> m_index; // m_index[i] is the i-th entity of the list
    CadFormats m_formats;
};

} // namespace Geometry::Model

/*
 * Creates, stores, looks up and destroys the entities of one object, and passes file work to the
 * readers and writer in m_formats. Each Add operation for a kind packs the shared arguments into
 * an EntityCommon, constructs the entity and hands it to AddEntity, where it joins both the list
 * and the index. RemoveEntity and Clear take entities out again and delete them. Any change has to
 * update links, head, tail and index together, since lookups and removal trust the index to match
 * the list order.
 */
#include "geometry/model/CObject3D.h"

#include "geometry/model/detail/OutputFile.h"
#include "geometry/model/entity3d/CArc.h"
#include "geometry/model/entity3d/CCircle.h"
#include "geometry/model/entity3d/CLine.h"
#include "geometry/model/entity3d/CPoint.h"
#include "geometry/model/entity3d/CRectangle.h"
#include "geometry/model/entity3d/CSpline.h"
#include "geometry/model/entity3d/CString.h"

#include <algorithm>
#include <new>
#include <utility>

namespace Geometry::Model {

using namespace Entity3D;

CObject3D::CObject3D(const WCHAR* name, CadFormats formats)
    : m_name(name, u""), m_formats(std::move(formats)) {}

CObject3D::~CObject3D() {
    Clear();
}

IEntity3D* CObject3D::AddArc(const WCHAR* layer, const WCHAR* group, const WCHAR* name,
                             const double centre[3], const double axis[3], double rotationAngle,
                             double radius, double startAngle, double sweepAngle, unsigned colour) {
    const EntityCommon common{layer, group, name, axis, rotationAngle, colour};
    // A failed allocation gives null here, which AddEntity passes on to the caller as null; the
    // other Add operations rely on the same path.
    return AddEntity(new (std::nothrow) CArc(common, centre, radius, startAngle, sweepAngle));
}

IEntity3D* CObject3D::AddCircle(const WCHAR* layer, const WCHAR* group, const WCHAR* name,
                                const double centre[3], const double axis[3], double rotationAngle,
                                double radius, unsigned colour) {
    const EntityCommon common{layer, group, name, axis, rotationAngle, colour};
    return AddEntity(new (std::nothrow) CCircle(common, centre, radius));
}

// Returns the count from before the load, which is the index of the first entity added. With 5
// entities present and 3 read, the result is 5 and the new ones are at 5 to 7. If nothing was
// added, the result equals GetCount().
unsigned CObject3D::LoadFile(const WCHAR* path) {
    const unsigned before = GetCount();
    for (const IModelReader* reader : m_formats.readers) {
        // Readers add straight into this object, and the first one to report success ends the
        // search, so their order matters.
        if (reader->Read(path, *this)) {
            break;
        }
    }
    return before;
}

IEntity3D* CObject3D::AddLine(const WCHAR* layer, const WCHAR* group, const WCHAR* name,
                              const double start[3], const double end[3], const double axis[3],
                              double rotationAngle, unsigned colour) {
    const EntityCommon common{layer, group, name, axis, rotationAngle, colour};
    return AddEntity(new (std::nothrow) CLine(common, start, end));
}

IEntity3D* CObject3D::AddPoint(const WCHAR* layer, const WCHAR* group, const WCHAR* name,
                               const double position[3], const double axis[3], double rotationAngle,
                               unsigned colour) {
    const EntityCommon common{layer, group, name, axis, rotationAngle, colour};
    return AddEntity(new (std::nothrow) CPoint(common, position));
}

IEntity3D* CObject3D::AddRectangle(const WCHAR* layer, const WCHAR* group, const WCHAR* name,
                                   const double centre[3], const double axis[3], double rotationAngle,
                                   double width, double height, unsigned colour) {
    const EntityCommon common{layer, group, name, axis, rotationAngle, colour};
    return AddEntity(new (std::nothrow) CRectangle(common, centre, width, height));
}

// The flags are accepted for the interface but have no effect on the spline.
IEntity3D* CObject3D::AddSpline(const WCHAR* layer, const WCHAR* group, const WCHAR* name, unsigned /*flags*/,
                                unsigned degree, const double* knots, unsigned knotCount,
                                const double* controlPoints, unsigned controlPointCount, const double axis[3],
                                double rotationAngle, unsigned colour) {
    const EntityCommon common{layer, group, name, axis, rotationAngle, colour};
    const SplineDefinition definition{degree, knots, knotCount, controlPoints, controlPointCount};
    return AddEntity(new (std::nothrow) CSpline(common, definition));
}

IEntity3D* CObject3D::AddString(const WCHAR* layer, const WCHAR* group, const WCHAR* text,
                                const double position[3], const double axis[3], double rotationAngle,
                                double height, unsigned colour) {
    // The text travels in the name field, so GetName returns it and a null text becomes the
    // default name.
    const EntityCommon common{layer, group, text, axis, rotationAngle, colour};
    return AddEntity(new (std::nothrow) CString(common, position, height));
}

void CObject3D::Clear() {
    for (CEntity3D* entity = m_first; entity != nullptr;) {
        // The link lives inside the entity, so it must be read before the delete.
        CEntity3D* next = entity->next();
        delete entity;
        entity = next;
    }
    // The index only refers to the entities, so clearing it frees none of them. With head and tail
    // null as well, the object can be filled again.
    m_index.clear();
    m_first = nullptr;
    m_last = nullptr;
}

IEntity3D* CObject3D::GetEntity(unsigned index) const {
    return index < m_index.size() ? m_index[index] : nullptr;
}

void CObject3D::Release() {
    // Requires an object created with new; nothing may touch it after this call.
    delete this;
}

BOOL CObject3D::RemoveEntity(IEntity3D* entity) {
    if (entity == nullptr) {
        return FALSE;
    }
    // Compared as IEntity3D pointers only: the argument need not point into this object at all.
    const auto found = std::find_if(m_index.begin(), m_index.end(),
                                    [entity](CEntity3D* e) { return static_cast<IEntity3D*>(e) == entity; });
    if (found == m_index.end()) {
        return FALSE;
    }
    // Taken from the index because IEntity3D is a virtual base, from which static_cast cannot go
    // back down to CEntity3D.
    CEntity3D* removed = *found;
    // The list has no backward links, but the index gives the predecessor without a walk; null
    // means the head is being removed.
    CEntity3D* previous = found == m_index.begin() ? nullptr : *(found - 1);
    if (previous == nullptr) {
        m_first = removed->next();
    } else {
        previous->setNext(removed->next());
    }
    // Without this step the next append would write through a deleted tail. Removing the sole
    // entity leaves head and tail null.
    if (m_last == removed) {
        m_last = previous;
    }
    // Later entities move down by one index, so indices held by callers shift after a removal.
    m_index.erase(found);
    delete removed;
    return TRUE;
}

BOOL CObject3D::SaveDXF(const WCHAR* path, bool skipWrite) {
    // Without a writer an existing file is left alone rather than replaced by an empty one.
    if (path == nullptr || (!skipWrite && m_formats.dxfWriter == nullptr)) {
        return FALSE;
    }
    detail::OutputFile file;
    if (!file.create(path)) {
        return FALSE;
    }
    // With skipWrite the file is created and closed with nothing written to it, which needs no
    // writer.
    const BOOL written = skipWrite ? TRUE : m_formats.dxfWriter->Write(file, *this);
    // Closed before the results are combined, so this also happens after a failed write, and a
    // failed close makes the save report FALSE.
    const bool closed = file.close();
    return written && closed ? TRUE : FALSE;
}

IEntity3D* CObject3D::AddEntity(CEntity3D* entity) {
    if (entity == nullptr) {
        return nullptr;
    }
    try {
        // Growing the index can throw, so it comes before any link is changed; on failure the list
        // is still as it was.
        m_index.push_back(entity);
    } catch (const std::bad_alloc&) {
        delete entity; // owned from the call on, even when it cannot be added
        return nullptr;
    }
    entity->setNext(nullptr);
    // A null tail means an empty list, so the entity becomes the head as well as the tail.
    if (m_last == nullptr) {
        m_first = entity;
    } else {
        m_last->setNext(entity);
    }
    m_last = entity;
    return entity;
}

} // namespace Geometry::Model

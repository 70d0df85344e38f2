// A 3D object that only counts what is added: with it the benchmark times the DXF reader apart
// from the storage of the entities.
#pragma once

#include "geometry/model/IObject3D.h"

namespace CadBench {

// The number of Add calls is the object's only state. Every adder drops its arguments and hands
// the reader a null entity, so this object suits only readers that do not use the returned
// pointer.
class CountingObject final : public Geometry::Model::IObject3D {
public:
    using IEntity3D = Geometry::Model::IEntity3D;

    IEntity3D* AddArc(const WCHAR*, const WCHAR*, const WCHAR*, const double*, const double*, double, double,
                      double, double, unsigned) override {
        return added();
    }
    IEntity3D* AddCircle(const WCHAR*, const WCHAR*, const WCHAR*, const double*, const double*, double,
                         double, unsigned) override {
        return added();
    }
    // Opens no file: the path is ignored and the result is the count so far.
    unsigned LoadFile(const WCHAR*) override { return m_count; }
    IEntity3D* AddLine(const WCHAR*, const WCHAR*, const WCHAR*, const double*, const double*, const double*,
                       double, unsigned) override {
        return added();
    }
    IEntity3D* AddPoint(const WCHAR*, const WCHAR*, const WCHAR*, const double*, const double*, double,
                        unsigned) override {
        return added();
    }
    IEntity3D* AddRectangle(const WCHAR*, const WCHAR*, const WCHAR*, const double*, const double*, double,
                            double, double, unsigned) override {
        return added();
    }
    IEntity3D* AddSpline(const WCHAR*, const WCHAR*, const WCHAR*, unsigned, unsigned, const double*,
                         unsigned, const double*, unsigned, const double*, double, unsigned) override {
        return added();
    }
    IEntity3D* AddString(const WCHAR*, const WCHAR*, const WCHAR*, const double*, const double*, double,
                         double, unsigned) override {
        return added();
    }
    // Resetting the count is enough, since no entity was ever kept.
    void Clear() override { m_count = 0; }
    // Null for every index, even one below GetCount.
    IEntity3D* GetEntity(unsigned) const override { return nullptr; }
    const WCHAR* GetName() const override { return u"count"; }
    unsigned GetCount() const override { return m_count; }
    // Must not delete: the benchmark creates this object as a local variable, which its scope
    // destroys.
    void Release() override {}
    BOOL RemoveEntity(IEntity3D*) override { return FALSE; }
    BOOL SaveDXF(const WCHAR*, bool) override { return FALSE; }
    // Unlike the other adders this one leaves the count alone, so entities arriving here do not
    // show in GetCount.
    IEntity3D* AddEntity(Geometry::Model::CEntity3D*) override { return nullptr; }

private:
    // Shared end of the adders: one increment and no allocation, so the time measured stays with
    // the reader.
    IEntity3D* added() {
        ++m_count;
        return nullptr;
    }

    unsigned m_count = 0;
};

} // namespace CadBench

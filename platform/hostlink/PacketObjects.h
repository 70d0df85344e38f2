// The owning object list of a packet. `RemoveAll` empties it without deleting, for a list that
// only borrowed its objects; `DeleteAll` and the destructor delete them. Archive form: a count,
// then the objects; loading takes only objects of the element class, entered in the load ledger.
#pragma once

#include "platform/hostlink/FieldTrace.h"
#include "platform/hostlink/LoadLedger.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CObject.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace tvx::hostlink {

// The class record of T (the macros name it after the class, which a template cannot spell).
template <class T> const CRuntimeClass* ClassOf() {
    if constexpr (std::is_same_v<T, CObject>) {
        return RUNTIME_CLASS(CObject);
    } else {
        return T().GetRuntimeClass();
    }
}

// Reads `count` objects of class T, handing each to `take` (which owns it from then on). A field
// trace notes them as one list.
template <class T, class Take> void LoadOwnedObjects(CArchive& ar, DWORD count, Take take) {
    const CRuntimeClass* const cls = ClassOf<T>();
    const LoadedElements elements;
    const bool tracing = FieldTrace::Active(); // a trace opens or closes only outside a load
    if (tracing) {
        FieldTrace::BeginObjects();
    }
    for (DWORD i = 0; i < count; ++i) {
        if (tracing) {
            FieldTrace::BeginObject();
        }
        CObject* object = ar.ReadObject(cls);
        if (object == nullptr) {
            throw CArchiveException(CArchiveException::badIndex, "a null element");
        }
        elements.Enter(ar, object);
        if (tracing) {
            FieldTrace::EndObject(object);
        }
        take(static_cast<T*>(object));
    }
    if (tracing) {
        FieldTrace::EndObjects();
    }
}

template <class T> class PacketObjects {
public:
    PacketObjects() = default;
    PacketObjects(const PacketObjects&) = delete;
    PacketObjects& operator=(const PacketObjects&) = delete;
    ~PacketObjects() { DeleteAll(); }

    std::size_t GetSize() const { return m_objects.size(); }
    T* GetAt(std::size_t i) const { return m_objects.at(i); }
    T* operator[](std::size_t i) const { return m_objects.at(i); }
    // Takes ownership.
    void Add(T* object) { m_objects.push_back(object); }
    void RemoveAll() { m_objects.clear(); }
    void DeleteAll() {
        for (T* object : m_objects) {
            delete object;
        }
        m_objects.clear();
    }
    auto begin() const { return m_objects.begin(); }
    auto end() const { return m_objects.end(); }

    void Serialize(CArchive& ar) {
        if (ar.IsStoring()) {
            ar.WriteCount(m_objects.size());
            for (const T* object : m_objects) {
                ar.WriteObject(object);
            }
            return;
        }
        DeleteAll();
        LoadOwnedObjects<T>(ar, ar.ReadCount(), [this](T* object) { m_objects.push_back(object); });
    }

private:
    std::vector<T*> m_objects;
};

} // namespace tvx::hostlink

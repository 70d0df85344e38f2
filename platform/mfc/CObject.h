// The root of serialisable objects and their class records (name, schema, factory), with the
// registry through which an archive creates objects by class name.
#pragma once

#include "platform/win32/WinTypes.h"

#include <string_view>

class CArchive;
class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)(); // nullptr for classes that cannot be created by name
    const CRuntimeClass* m_pBaseClass;

    // Serialisable classes (with a factory) enter the registry when their class record is built.
    CRuntimeClass(const char* name, UINT schema, CObject* (*create)(), const CRuntimeClass* base);
    CRuntimeClass(const CRuntimeClass&) = delete;
    CRuntimeClass& operator=(const CRuntimeClass&) = delete;

    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;

    // The registered class of that name, or nullptr.
    static const CRuntimeClass* FromName(std::string_view name);
};

class CObject {
public:
    static const CRuntimeClass classCObject;

    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& ar);

    bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(cls) (&cls::class##cls)

// In the class body of a class that an archive can create by name.
#define DECLARE_SERIAL(cls)                                                                                  \
public:                                                                                                      \
    static const CRuntimeClass class##cls;                                                                   \
    const CRuntimeClass* GetRuntimeClass() const override;                                                   \
    static CObject* CreateObject();

// In one source file; registers the class under its own name with the given schema.
#define IMPLEMENT_SERIAL(cls, base, schema)                                                                  \
    CObject* cls::CreateObject() {                                                                           \
        return new cls;                                                                                      \
    }                                                                                                        \
    const CRuntimeClass cls::class##cls(#cls, schema, &cls::CreateObject, RUNTIME_CLASS(base));              \
    const CRuntimeClass* cls::GetRuntimeClass() const {                                                      \
        return RUNTIME_CLASS(cls);                                                                           \
    }

// In the class body of a class known by its class record but not created by name.
#define DECLARE_DYNAMIC(cls)                                                                                 \
public:                                                                                                      \
    static const CRuntimeClass class##cls;                                                                   \
    const CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(cls, base)                                                                         \
    const CRuntimeClass cls::class##cls(#cls, 0xFFFF, nullptr, RUNTIME_CLASS(base));                         \
    const CRuntimeClass* cls::GetRuntimeClass() const {                                                      \
        return RUNTIME_CLASS(cls);                                                                           \
    }

// A class made by its factory (RUNTIME_CLASS(cls)->CreateObject()) but never read from an archive:
// schema 0xFFFF, which an archive refuses.
#define DECLARE_DYNCREATE(cls) DECLARE_SERIAL(cls)

#define IMPLEMENT_DYNCREATE(cls, base) IMPLEMENT_SERIAL(cls, base, 0xFFFF)

// The object as a cls, or nullptr when it is none.
template <class T> T* DynamicDowncast(const CRuntimeClass* cls, CObject* object) {
    return object != nullptr && object->IsKindOf(cls) ? static_cast<T*>(object) : nullptr;
}
#define DYNAMIC_DOWNCAST(cls, object) DynamicDowncast<cls>(RUNTIME_CLASS(cls), object)

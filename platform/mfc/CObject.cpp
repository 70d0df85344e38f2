/*
 * Lets classes be found and created by name at run time: constructing a CRuntimeClass registers
 * it, FromName searches that registry, and CreateObject calls the stored function.
 */
#include "platform/mfc/CObject.h"

#include <cstring>
#include <vector>

namespace {

std::vector<const CRuntimeClass*>& registry() {
    // Built on first use, so class objects in other source files can register during static
    // initialisation in any order.
    static std::vector<const CRuntimeClass*> classes;
    return classes;
}

} // namespace

const CRuntimeClass CObject::classCObject("CObject", 0xFFFF, nullptr, nullptr);

CRuntimeClass::CRuntimeClass(const char* name, UINT schema, CObject* (*create)(), const CRuntimeClass* base)
    : m_lpszClassName(name), m_wSchema(schema), m_pfnCreateObject(create), m_pBaseClass(base) {
    // A class without a creation function is not registered, so FromName does not find it.
    if (create != nullptr) {
        registry().push_back(this);
    }
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // The walk starts at the class itself, so a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
        if (c == base) {
            return true;
        }
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name) {
    for (const CRuntimeClass* c : registry()) {
        if (name == c->m_lpszClassName) {
            return c;
        }
    }
    return nullptr;
}

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

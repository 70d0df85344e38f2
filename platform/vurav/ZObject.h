// VUrav's root object: a modification flag and a name string.
#pragma once

#include <string>

class ZObject {
public:
    // Virtual, so that a derived object can be deleted through a ZObject pointer.
    virtual ~ZObject() = default;

    bool modifiedFlag() const { return m_modified; }
    void setModifiedFlag(bool modified) { m_modified = modified; }
    const std::string& objectName() const { return m_objectName; }
    void setObjectName(std::string name) { m_objectName = std::move(name); }

    // The declared destructor would suppress the implicit moves, so they are defaulted explicitly,
    // together with the copies.
    ZObject() = default;
    ZObject(const ZObject&) = default;
    ZObject& operator=(const ZObject&) = default;
    ZObject(ZObject&&) = default;
    ZObject& operator=(ZObject&&) = default;

private:
    bool m_modified = false;
    std::string m_objectName;
};

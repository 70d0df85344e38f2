// An object that stores itself into an archive node and restores itself from one. The base store names
// the node after getClassName() and writes nothing else; the base restore changes nothing.
#pragma once

#include "platform/vurav/ZObject.h"

#include <string>

class ZArchive;

class ZSerializable : public ZObject {
public:
    ~ZSerializable() override = default;
    virtual bool isModified() const { return modifiedFlag(); }
    virtual std::string getClassName() const { return "ZSerializable"; }
    virtual void serializeStore(ZArchive& node) const;
    virtual void serializeRestore(ZArchive& node);
    virtual void reconnectPointers() {}
    virtual void resetPointers() {}

    ZSerializable() = default;
    ZSerializable(const ZSerializable&) = default;
    ZSerializable& operator=(const ZSerializable&) = default;
    ZSerializable(ZSerializable&&) = default;
    ZSerializable& operator=(ZSerializable&&) = default;
};

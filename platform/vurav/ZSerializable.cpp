/*
 * Default store and restore steps; the virtual getClassName() supplies the derived class's name.
 */
#include "platform/vurav/ZSerializable.h"

#include "platform/vurav/ZArchive.h"

void ZSerializable::serializeStore(ZArchive& node) const {
    node.setName(ZString(getClassName()));
}

void ZSerializable::serializeRestore(ZArchive&) {}

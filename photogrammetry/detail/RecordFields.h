// Tables of a record's double members and its matched children, shared by store, restore, copy and
// compare, so that each list of names is written once.
#pragma once

#include "platform/vurav/ZArchive.h"
#include "platform/vurav/ZSerializable.h"

#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

namespace Kelvo::Detail {

template <typename Record> using DoubleField = std::pair<const char*, double Record::*>;

template <typename Record>
void StoreDoubles(ZArchive& node, const Record& record, std::span<const DoubleField<Record>> fields) {
    for (const auto& [key, member] : fields) {
        node.storeDouble(key, record.*member, -1);
    }
}

template <typename Record>
void RestoreDoubles(const ZArchive& node, Record& record, std::span<const DoubleField<Record>> fields) {
    for (const auto& [key, member] : fields) {
        record.*member = node.readDouble(key, 0.0);
    }
}

struct MatchedChild {
    std::string_view className;
    ZSerializable* member;
};

// Every child whose name equals a class name exactly restores that member, one after the other.
inline void RestoreChildren(ZArchive& node, std::initializer_list<MatchedChild> matches) {
    for (const std::unique_ptr<ZArchive>& child : node.getChildren()) {
        for (const MatchedChild& match : matches) {
            if (child->getName() == match.className) {
                match.member->serializeRestore(*child);
            }
        }
    }
}

// Element by element, with the vector's own ZSerializable part; a vector assigned to itself keeps its value.
template <typename Vector> void CopyElements(Vector& target, const Vector& source) {
    if (&target == &source) {
        return;
    }
    target.clear();
    target.reserve(source.size());
    for (const auto& element : source) {
        target.push_back(element);
    }
    static_cast<ZSerializable&>(target) = static_cast<const ZSerializable&>(source);
}

} // namespace Kelvo::Detail

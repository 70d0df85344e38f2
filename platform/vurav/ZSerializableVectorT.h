// A std::vector<T> that is also a ZSerializable: one child node per element, in vector order. Its
// restore empties the vector and takes every child as an element, whatever the child's name.
#pragma once

#include "platform/vurav/ZArchive.h"
#include "platform/vurav/ZSerializable.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

template <typename T> class ZSerializableVectorT : public std::vector<T>, public ZSerializable {
public:
    bool isModified() const override {
        return std::any_of(this->begin(), this->end(), [](const T& e) { return e.isModified(); }) ||
               modifiedFlag();
    }
    std::string getClassName() const override { return "ZSerializableVector<" + T().getClassName() + ">"; }

    void serializeStore(ZArchive& node) const override {
        ZSerializable::serializeStore(node);
        for (const T& element : *this) {
            element.serializeStore(node.createChild());
        }
    }

    void serializeRestore(ZArchive& node) override {
        this->clear();
        ZSerializable::serializeRestore(node);
        for (const std::unique_ptr<ZArchive>& child : node.getChildren()) {
            T element;
            element.serializeRestore(*child);
            this->push_back(std::move(element));
        }
    }
};

// One node of VUrav's hierarchical archive: a name, typed keys in store order and child nodes in
// creation order. Reads of a missing key, or of a key of another type, return the given default.
#pragma once

#include "platform/vurav/ZString.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct ZArchiveKey {
    std::string name;
    std::variant<int, double, std::string> value;
    int precision = -1; // the precision a double was stored with, kept beside it
};

class ZArchive {
public:
    const ZString& getName() const { return m_name; }
    void setName(ZString name) { m_name = std::move(name); }

    // A new, unnamed child after the existing ones.
    ZArchive& createChild();
    const std::vector<std::unique_ptr<ZArchive>>& getChildren() const { return m_children; }

    // A key stored again keeps its place and takes the new value.
    void storeInt(std::string_view key, int value);
    void storeDouble(std::string_view key, double value, int precision);
    void storeString(std::string_view key, std::string value);
    int readInt(std::string_view key, int defaultValue) const;
    double readDouble(std::string_view key, double defaultValue) const;
    std::string readString(std::string_view key, const std::string& defaultValue) const;

    const std::vector<ZArchiveKey>& getKeys() const { return m_keys; }
    // Appends a key without looking for an earlier one of the same name (for readers that checked).
    void appendKey(ZArchiveKey key) { m_keys.push_back(std::move(key)); }
    void reserveKeys(std::size_t count) { m_keys.reserve(count); }

private:
    const ZArchiveKey* find(std::string_view key) const;
    void store(std::string_view key, std::variant<int, double, std::string> value, int precision);

    ZString m_name;
    std::vector<ZArchiveKey> m_keys;
    std::vector<std::unique_ptr<ZArchive>> m_children;
    // Keys are mostly read in the order they were stored: a lookup tries the key after the last one found.
    mutable std::size_t m_nextKey = 0;
};

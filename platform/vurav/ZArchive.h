// One node of VUrav's hierarchical archive: a name, typed keys in store order and child nodes in
// creation order. Reads of a missing key, or of a key of another type, return the given default.
#pragma once

#include "platform/vurav/ZString.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One key of a node: its name and an int, a double with the precision it was stored with, or a string.
// Names are shared through a bounded process-wide table (a tree repeats the same few names over and
// over); a name the table cannot take is owned by its key.
class ZArchiveKey {
public:
    ZArchiveKey(std::string_view name, int value);
    ZArchiveKey(std::string_view name, double value, int precision);
    ZArchiveKey(std::string_view name, std::string value);
    ZArchiveKey(ZArchiveKey&& other) noexcept;
    ZArchiveKey& operator=(ZArchiveKey&& other) noexcept;
    ZArchiveKey(const ZArchiveKey&) = delete;
    ZArchiveKey& operator=(const ZArchiveKey&) = delete;
    ~ZArchiveKey();

    std::string_view name() const { return *m_name; }
    int precision() const { return m_precision; }
    // The value when it has that type, else null.
    const int* intValue() const { return m_type == Type::Int ? &m_int : nullptr; }
    const double* doubleValue() const { return m_type == Type::Double ? &m_double : nullptr; }
    const std::string* stringValue() const { return m_type == Type::String ? m_string : nullptr; }

private:
    enum class Type : unsigned char { Int, Double, String };

    explicit ZArchiveKey(std::string_view name);
    void release() noexcept;
    void take(ZArchiveKey& other) noexcept;

    const std::string* m_name;
    union {
        int m_int;
        double m_double;
        std::string* m_string;
    };
    int m_precision = -1;
    Type m_type = Type::Int;
    bool m_ownsName = false;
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
    // An int key reads as its value.
    double readDouble(std::string_view key, double defaultValue) const;
    std::string readString(std::string_view key, const std::string& defaultValue) const;

    const std::vector<ZArchiveKey>& getKeys() const { return m_keys; }
    // Appends a key without looking for an earlier one of the same name (for readers that checked).
    void appendKey(ZArchiveKey key) { m_keys.push_back(std::move(key)); }
    void reserveKeys(std::size_t count) { m_keys.reserve(count); }

private:
    const ZArchiveKey* find(std::string_view key) const;
    void store(ZArchiveKey key);

    ZString m_name;
    std::vector<ZArchiveKey> m_keys;
    std::vector<std::unique_ptr<ZArchive>> m_children;
    // Keys are mostly read in the order they were stored: a lookup tries the key after the last one found.
    mutable std::size_t m_nextKey = 0;
};

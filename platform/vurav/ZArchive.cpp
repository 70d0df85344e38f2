/*
 * Stores and reads a node's typed keys through one lookup, find(), which remembers the position
 * after its last hit. Even const reads move that position, so one node must not be read from two
 * threads at once.
 */
#include "platform/vurav/ZArchive.h"

ZArchive& ZArchive::createChild() {
    return *m_children.emplace_back(std::make_unique<ZArchive>());
}

const ZArchiveKey* ZArchive::find(std::string_view key) const {
    // After a hit on key 0, key 1 is tried first, so reading in store order needs no scan. A miss
    // leaves the position as it was.
    if (m_nextKey < m_keys.size() && m_keys[m_nextKey].name() == key) {
        return &m_keys[m_nextKey++];
    }
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i].name() == key) {
            m_nextKey = i + 1;
            return &m_keys[i];
        }
    }
    return nullptr;
}

void ZArchive::store(ZArchiveKey key) {
    if (const ZArchiveKey* existing = find(key.name())) {
        // find() returns a const pointer into m_keys; its offset gives the element to overwrite in
        // place.
        m_keys[static_cast<std::size_t>(existing - m_keys.data())] = std::move(key);
        return;
    }
    m_keys.push_back(std::move(key));
}

void ZArchive::storeInt(std::string_view key, int value) {
    store(ZArchiveKey(key, value));
}

void ZArchive::storeDouble(std::string_view key, double value, int precision) {
    store(ZArchiveKey(key, value, precision));
}

void ZArchive::storeString(std::string_view key, std::string value) {
    store(ZArchiveKey(key, std::move(value)));
}

int ZArchive::readInt(std::string_view key, int defaultValue) const {
    const ZArchiveKey* found = find(key);
    // A double key gives the default here, whereas readDouble() accepts an int key.
    const int* value = found != nullptr ? found->intValue() : nullptr;
    return value != nullptr ? *value : defaultValue;
}

double ZArchive::readDouble(std::string_view key, double defaultValue) const {
    const ZArchiveKey* found = find(key);
    if (found == nullptr) {
        return defaultValue;
    }
    if (const int* whole = found->intValue()) {
        return *whole; // a number is a number, whichever type it was stored as
    }
    const double* value = found->doubleValue();
    return value != nullptr ? *value : defaultValue;
}

std::string ZArchive::readString(std::string_view key, const std::string& defaultValue) const {
    const ZArchiveKey* found = find(key);
    const std::string* value = found != nullptr ? found->stringValue() : nullptr;
    return value != nullptr ? *value : defaultValue;
}

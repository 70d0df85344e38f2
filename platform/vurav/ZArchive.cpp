#include "platform/vurav/ZArchive.h"

ZArchive& ZArchive::createChild() {
    return *m_children.emplace_back(std::make_unique<ZArchive>());
}

const ZArchiveKey* ZArchive::find(std::string_view key) const {
    if (m_nextKey < m_keys.size() && m_keys[m_nextKey].name == key) {
        return &m_keys[m_nextKey++];
    }
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i].name == key) {
            m_nextKey = i + 1;
            return &m_keys[i];
        }
    }
    return nullptr;
}

void ZArchive::store(std::string_view key, std::variant<int, double, std::string> value, int precision) {
    if (const ZArchiveKey* existing = find(key)) {
        auto& replaced = m_keys[static_cast<std::size_t>(existing - m_keys.data())];
        replaced.value = std::move(value);
        replaced.precision = precision;
        return;
    }
    m_keys.push_back(ZArchiveKey{std::string(key), std::move(value), precision});
}

void ZArchive::storeInt(std::string_view key, int value) {
    store(key, value, -1);
}

void ZArchive::storeDouble(std::string_view key, double value, int precision) {
    store(key, value, precision);
}

void ZArchive::storeString(std::string_view key, std::string value) {
    store(key, std::move(value), -1);
}

namespace {

template <typename T> T Read(const ZArchiveKey* key, T defaultValue) {
    if (key == nullptr) {
        return defaultValue;
    }
    const T* value = std::get_if<T>(&key->value);
    return value != nullptr ? *value : defaultValue;
}

} // namespace

int ZArchive::readInt(std::string_view key, int defaultValue) const {
    return Read(find(key), defaultValue);
}

double ZArchive::readDouble(std::string_view key, double defaultValue) const {
    return Read(find(key), defaultValue);
}

std::string ZArchive::readString(std::string_view key, const std::string& defaultValue) const {
    return Read(find(key), defaultValue);
}

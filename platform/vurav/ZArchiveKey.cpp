#include "platform/vurav/ZArchive.h"

#include <array>
#include <atomic>
#include <functional>

namespace {

// Names are shared through a fixed table that only grows and is never freed: at most kSlots names of at
// most kLongestName bytes, so that whatever trees a process reads, the table stays small. Lock-free:
// a slot, once set, keeps its name.
constexpr std::size_t kSlots = 4096;
constexpr std::size_t kLongestName = 64;

const std::string* InternedName(std::string_view name) {
    static std::array<std::atomic<const std::string*>, kSlots> slots{};
    if (name.size() > kLongestName) {
        return nullptr;
    }
    const std::size_t start = std::hash<std::string_view>()(name) % kSlots;
    for (std::size_t probe = 0; probe < kSlots; ++probe) {
        std::atomic<const std::string*>& slot = slots[(start + probe) % kSlots];
        const std::string* present = slot.load(std::memory_order_acquire);
        if (present == nullptr) {
            auto* made = new std::string(name);
            if (slot.compare_exchange_strong(present, made, std::memory_order_acq_rel)) {
                return made;
            }
            delete made; // another thread filled the slot first; present now holds its name
        }
        if (*present == name) {
            return present;
        }
    }
    return nullptr;
}

} // namespace

ZArchiveKey::ZArchiveKey(std::string_view name) : m_name(InternedName(name)), m_int(0) {
    if (m_name == nullptr) {
        m_name = new std::string(name);
        m_ownsName = true;
    }
}

ZArchiveKey::ZArchiveKey(std::string_view name, int value) : ZArchiveKey(name) {
    m_int = value;
}

ZArchiveKey::ZArchiveKey(std::string_view name, double value, int precision) : ZArchiveKey(name) {
    m_double = value;
    m_precision = precision;
    m_type = Type::Double;
}

ZArchiveKey::ZArchiveKey(std::string_view name, std::string value) : ZArchiveKey(name) {
    m_string = new std::string(std::move(value));
    m_type = Type::String;
}

ZArchiveKey::ZArchiveKey(ZArchiveKey&& other) noexcept : m_name(other.m_name), m_int(0) {
    take(other);
}

ZArchiveKey& ZArchiveKey::operator=(ZArchiveKey&& other) noexcept {
    if (this != &other) {
        release();
        m_name = other.m_name;
        take(other);
    }
    return *this;
}

void ZArchiveKey::take(ZArchiveKey& other) noexcept {
    switch (other.m_type) {
    case Type::Int:
        m_int = other.m_int;
        break;
    case Type::Double:
        m_double = other.m_double;
        break;
    case Type::String:
        m_string = other.m_string;
        break;
    }
    m_precision = other.m_precision;
    m_type = other.m_type;
    m_ownsName = other.m_ownsName;
    other.m_type = Type::Int; // the string and the owned name now belong to this key
    other.m_ownsName = false;
}

ZArchiveKey::~ZArchiveKey() {
    release();
}

void ZArchiveKey::release() noexcept {
    if (m_type == Type::String) {
        delete m_string;
        m_type = Type::Int;
    }
    if (m_ownsName) {
        delete m_name;
        m_ownsName = false;
    }
}

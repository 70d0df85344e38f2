// A table from pointers to 32-bit values, for the archive's map of stored objects and the host
// link's ledger of loaded ones: open addressing with linear probing in one array that doubles
// when half full, so an entry costs no allocation of its own. Null is no key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvx {

class PointerTable {
public:
    // The value of the key, or nullptr when it is not in the table.
    const std::uint32_t* Find(const void* key) const {
        if (m_slots.empty()) {
            return nullptr;
        }
        for (std::size_t i = slotOf(key);; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.key == key) {
                return &slot.value;
            }
            if (slot.key == nullptr) {
                return nullptr;
            }
        }
    }

    // Enters the key with the value; false (and nothing changed) when the key is there already.
    bool Insert(const void* key, std::uint32_t value) {
        if ((m_used + 1) * 2 > m_slots.size()) {
            grow();
        }
        for (std::size_t i = slotOf(key);; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (slot.key == key) {
                return false;
            }
            if (slot.key == nullptr) {
                slot = Slot{key, value};
                ++m_used;
                return true;
            }
        }
    }

    std::size_t Size() const { return m_used; }

    void Clear() {
        m_slots.clear();
        m_mask = 0;
        m_used = 0;
    }

private:
    struct Slot {
        const void* key = nullptr;
        std::uint32_t value = 0;
    };

    std::size_t slotOf(const void* key) const {
        // Fibonacci hashing of the address; the low bits of heap addresses are mostly equal.
        const auto bits = reinterpret_cast<std::uintptr_t>(key) >> 4;
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & m_mask;
    }

    void grow() {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        m_mask = m_slots.size() - 1;
        m_used = 0;
        for (const Slot& slot : old) {
            if (slot.key != nullptr) {
                Insert(slot.key, slot.value);
            }
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_used = 0;
};

} // namespace tvx

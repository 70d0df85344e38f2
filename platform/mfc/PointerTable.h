// A table from pointers to 32-bit values, for the archive's maps of stored classes and objects:
// open addressing with linear probing in one array that doubles when half full, so an entry costs
// no allocation of its own. Null is no key.
#pragma once

#include <bit>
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
        bool entered = false;
        FindOrEnter(key, value, entered);
        return entered;
    }

    // The key's value, entered with `value` when the key was not there (then `entered` is true),
    // in one search. The reference holds until the next entry.
    std::uint32_t& FindOrEnter(const void* key, std::uint32_t value, bool& entered) {
        if ((m_used + 1) * 2 > m_slots.size()) {
            grow();
        }
        for (std::size_t i = slotOf(key);; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            entered = slot.key == nullptr;
            if (entered) {
                slot = Slot{key, value};
                ++m_used;
            }
            if (slot.key == key) {
                return slot.value;
            }
        }
    }

    std::size_t Size() const { return m_used; }

    void Clear() {
        m_slots.clear();
        m_mask = 0;
        m_shift = 63;
        m_used = 0;
    }

private:
    struct Slot {
        const void* key = nullptr;
        std::uint32_t value = 0;
    };

    std::size_t slotOf(const void* key) const {
        // Fibonacci hashing of the address, taking the product's top bits (its lower bits mix only
        // the address's lower bits: objects at a fixed stride, as allocators lay them out, crowd).
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key) >> 4);
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> m_shift);
    }

    void grow() {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        m_mask = m_slots.size() - 1;
        m_shift = 64 - std::countr_zero(m_slots.size());
        m_used = 0;
        for (const Slot& slot : old) { // distinct keys into a table with room: no checks
            if (slot.key != nullptr) {
                std::size_t i = slotOf(slot.key);
                while (m_slots[i].key != nullptr) {
                    i = (i + 1) & m_mask;
                }
                m_slots[i] = slot;
                ++m_used;
            }
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    int m_shift = 63; // 64 - log2 of the slot count
    std::size_t m_used = 0;
};

} // namespace tvx

// Memory for a class decoded by the hundred thousand (the points of a projection packet), for its
// own operator new and delete. Each thread carves objects one after another from a slab of its own
// (16 KiB, aligned to its size, taken from the global heap); a slab counts the objects carved from
// it and goes back to the heap when the last of them is freed, on whatever thread that happens.
// Slots are never reused inside a slab, so freeing costs one atomic decrement and no list. A thread
// keeps at most one partly carved slab of each object size and gives up its rest when it ends.
#pragma once

#include <cstddef>

namespace tvx::hostlink {

namespace slabs {

inline constexpr std::size_t kSlabBytes = 16 * 1024;
// The slab's counter sits alone in the first cache line; objects follow.
inline constexpr std::size_t kHeaderBytes = 64;

// The part of the thread's current slab not carved yet. Trivial, so that reaching the thread's
// own cursor costs no initialisation check; Refill enters it for the thread's end.
struct Cursor {
    std::byte* next = nullptr;
    std::byte* end = nullptr;
    std::size_t slotBytes = 0; // 0 until the first slab
};

// Gives up the rest of the cursor's slab and starts a new one with slots of that size; the first
// time on a thread, also has the thread's end give up the rest.
void Refill(Cursor& cursor, std::size_t slotBytes);
// Frees an object carved from a slab; the slab goes back to the heap with its last object.
void Free(void* object) noexcept;
// Slabs taken from the heap and not given back yet, in the whole process.
std::size_t SlabsHeld();

} // namespace slabs

// Objects of `Size` bytes at most, aligned to `Align`.
template <std::size_t Size, std::size_t Align> class SlabPool {
public:
    static constexpr std::size_t kSlotBytes = (Size + Align - 1) / Align * Align;
    static_assert(Align <= slabs::kHeaderBytes && kSlotBytes <= slabs::kSlabBytes - slabs::kHeaderBytes,
                  "an object too large or too strictly aligned for a slab");

    static void* Allocate() {
        slabs::Cursor& cursor = t_cursor;
        if (cursor.next == cursor.end) {
            slabs::Refill(cursor, kSlotBytes);
        }
        void* object = cursor.next;
        cursor.next += kSlotBytes;
        return object;
    }
    static void Free(void* object) noexcept { slabs::Free(object); }

private:
    static constinit thread_local slabs::Cursor t_cursor;
};

template <std::size_t Size, std::size_t Align>
constinit thread_local slabs::Cursor SlabPool<Size, Align>::t_cursor;

} // namespace tvx::hostlink

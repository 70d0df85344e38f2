#include "platform/hostlink/SlabPool.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <vector>

namespace tvx::hostlink::slabs {

namespace {

struct Header {
    // Objects carved and not freed, plus the slots the owning cursor has not carved yet.
    std::atomic<std::size_t> unfreed;
};
static_assert(sizeof(Header) <= kHeaderBytes);

std::atomic<std::size_t> g_slabsHeld{0};

Header* headerOf(const void* inside) {
    return reinterpret_cast<Header*>(reinterpret_cast<std::uintptr_t>(inside) & ~(kSlabBytes - 1));
}

// Subtracts `count` from the slab's unfreed objects and slots; the last one gives the slab back.
void release(Header* header, std::size_t count) noexcept {
    if (header->unfreed.fetch_sub(count, std::memory_order_acq_rel) == count) {
        header->~Header();
        ::operator delete (static_cast<void*>(header), std::align_val_t{kSlabBytes});
        g_slabsHeld.fetch_sub(1, std::memory_order_relaxed);
    }
}

// Gives up the slots of the cursor's slab not carved yet.
void giveUpRest(Cursor& cursor) noexcept {
    if (cursor.next != cursor.end) {
        release(headerOf(cursor.next), static_cast<std::size_t>(cursor.end - cursor.next) / cursor.slotBytes);
    }
    cursor.next = cursor.end = nullptr;
}

// The cursors of the thread, given up when it ends.
struct ThreadCursors {
    std::vector<Cursor*> cursors;
    ThreadCursors() = default;
    ThreadCursors(const ThreadCursors&) = delete;
    ThreadCursors& operator=(const ThreadCursors&) = delete;
    ~ThreadCursors() {
        for (Cursor* cursor : cursors) {
            giveUpRest(*cursor);
        }
    }
};

} // namespace

void Refill(Cursor& cursor, std::size_t slotBytes) {
    if (cursor.slotBytes == 0) {
        thread_local ThreadCursors threadCursors;
        threadCursors.cursors.push_back(&cursor);
    }
    giveUpRest(cursor);
    void* memory = ::operator new (kSlabBytes, std::align_val_t{kSlabBytes});
    g_slabsHeld.fetch_add(1, std::memory_order_relaxed);
    const std::size_t slots = (kSlabBytes - kHeaderBytes) / slotBytes;
    new (memory) Header{slots};
    cursor.next = static_cast<std::byte*>(memory) + kHeaderBytes;
    cursor.end = cursor.next + slots * slotBytes;
    cursor.slotBytes = slotBytes;
}

void Free(void* object) noexcept {
    if (object != nullptr) {
        release(headerOf(object), 1);
    }
}

std::size_t SlabsHeld() {
    return g_slabsHeld.load(std::memory_order_relaxed);
}

} // namespace tvx::hostlink::slabs

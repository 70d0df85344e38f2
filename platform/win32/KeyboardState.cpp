/*
 * Holds one state byte per virtual key, with a down bit and a toggle bit, and derives the answers
 * of the key-state functions from it. SetKeyDown writes a common code into its left key's slot,
 * while reads of a common code combine both sides. The bytes are atomic one by one, so threads may
 * press and query keys at once, but a query over several keys is no single snapshot.
 */
#include "platform/win32/KeyboardState.h"

#include "platform/win32/WinUser.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace tvx {
namespace {

constexpr std::uint8_t kDown = 0x80;
constexpr std::uint8_t kToggled = 0x01;

std::array<std::atomic<std::uint8_t>, 256> g_keys{};

bool valid(int key) {
    return key > 0 && key < 255;
}

// The left key of a common code; every other key is itself.
int stored(int key) {
    switch (static_cast<WPARAM>(key)) {
    case VK_SHIFT:
        return static_cast<int>(VK_LSHIFT);
    case VK_CONTROL:
        return static_cast<int>(VK_LCONTROL);
    case VK_MENU:
        return static_cast<int>(VK_LMENU);
    default:
        return key;
    }
}

std::uint8_t keyState(int key) {
    switch (static_cast<WPARAM>(key)) {
    case VK_SHIFT:
        // Either side held makes the common key down, and a toggle bit on either side shows too.
        return g_keys[VK_LSHIFT].load() | g_keys[VK_RSHIFT].load();
    case VK_CONTROL:
        return g_keys[VK_LCONTROL].load() | g_keys[VK_RCONTROL].load();
    case VK_MENU:
        return g_keys[VK_LMENU].load() | g_keys[VK_RMENU].load();
    default:
        return valid(key) ? g_keys[static_cast<std::size_t>(key)].load() : std::uint8_t{0};
    }
}

} // namespace

bool SetKeyDown(int virtualKey, bool down) {
    if (!valid(virtualKey)) {
        return false;
    }
    std::atomic<std::uint8_t>& key = g_keys[static_cast<std::size_t>(stored(virtualKey))];
    std::uint8_t before = key.load();
    std::uint8_t after = 0;
    do {
        // Just the change from up to down flips the toggle; a repeated press leaves it. From 0x00
        // a press gives 0x81, the release 0x01, the next press 0x80.
        const bool press = down && (before & kDown) == 0;
        after =
            static_cast<std::uint8_t>((down ? kDown : 0) | ((before & kToggled) ^ (press ? kToggled : 0)));
    } while (!key.compare_exchange_weak(before, after));
    // A failed exchange reloads the old value, so here it is the byte that was really replaced.
    return (before & kDown) != 0;
}

bool IsKeyDown(int virtualKey) {
    return (keyState(virtualKey) & kDown) != 0;
}

void ReleaseAllKeys() {
    for (std::atomic<std::uint8_t>& key : g_keys) {
        key.store(0);
    }
}

WPARAM MouseKeyFlags() {
    struct Flag {
        WPARAM key;
        WPARAM flag;
    };
    static constexpr std::array<Flag, 5> kFlags{{{VK_LBUTTON, MK_LBUTTON},
                                                 {VK_RBUTTON, MK_RBUTTON},
                                                 {VK_SHIFT, MK_SHIFT},
                                                 {VK_CONTROL, MK_CONTROL},
                                                 {VK_MBUTTON, MK_MBUTTON}}};
    WPARAM flags = 0;
    for (const Flag& f : kFlags) {
        if (IsKeyDown(static_cast<int>(f.key))) {
            flags |= f.flag;
        }
    }
    return flags;
}

} // namespace tvx

SHORT GetKeyState(int virtualKey) {
    const std::uint8_t s = tvx::keyState(virtualKey);
    // The down bit moves to the sign bit of the SHORT, so a held key reads as negative: 0x81
    // becomes 0x8001.
    return static_cast<SHORT>(((s & tvx::kDown) != 0 ? 0x8000 : 0) | (s & tvx::kToggled));
}

SHORT GetAsyncKeyState(int virtualKey) {
    // The toggle bit is left out here, unlike in GetKeyState.
    return static_cast<SHORT>(tvx::IsKeyDown(virtualKey) ? 0x8000 : 0);
}

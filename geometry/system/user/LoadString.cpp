/*
 * Finds one string in the module's string table and copies it out with a terminator. The id is
 * split into a block number and an entry index; StringBlock then walks the length-prefixed entries
 * up to that index, checking each against the resource size. The caller's buffer is written only
 * after these checks have passed.
 */
#include "geometry/system/user/LoadString.h"

#include "geometry/system/CExecutable.h"
#include "platform/win32/WinRes.h"

#include <algorithm>
#include <cstring>

namespace System::User {
namespace {

// A string block: 16 entries, each a length word and that many UTF-16 units.
class StringBlock {
public:
    StringBlock(const BYTE* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    // The entry's units and length; false when the block ends before the entry does.
    bool entry(unsigned index, const BYTE*& text, std::size_t& length) const {
        std::size_t offset = 0;
        for (unsigned i = 0;; ++i) {
            // offset never exceeds m_size, so this unsigned subtraction cannot wrap round.
            if (m_size - offset < 2) {
                return false;
            }
            // The low byte comes first: bytes 05 01 give 0x0105, which is 261 units.
            const std::size_t units = m_bytes[offset] | (std::size_t{m_bytes[offset + 1]} << 8);
            offset += 2;
            // The division drops an odd last byte: with 5 bytes left, 2 units fit and 3 are
            // refused.
            if (units > (m_size - offset) / 2) {
                return false;
            }
            if (i == index) {
                // The text points into the resource itself and has no terminator, so it must be
                // used together with length.
                text = m_bytes + offset;
                length = units;
                return true;
            }
            offset += units * 2;
        }
    }

private:
    const BYTE* m_bytes;
    std::size_t m_size;
};

} // namespace

BOOL LoadString(UINT id, LPWSTR buffer, LANGID language) {
    if (buffer == nullptr) {
        return FALSE;
    }
    const HMODULE module = CExecutable::LibraryModule();
    // Blocks count from 1 and hold 16 ids each: id 37 is in block 37 / 16 + 1 = 3, at entry 37 %
    // 16 = 5.
    const auto block = static_cast<WORD>(id / 16 + 1);
    const HRSRC resource = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(block), language);
    if (resource == nullptr) {
        return FALSE;
    }
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    if (bytes == nullptr) {
        return FALSE;
    }
    const BYTE* text = nullptr;
    std::size_t length = 0;
    if (!StringBlock(bytes, SizeofResource(module, resource)).entry(id % 16, text, length) ||
        length >= static_cast<std::size_t>(kStringCapacity)) {
        return FALSE;
    }
    std::memcpy(buffer, text, length * sizeof(WCHAR)); // the resource's UTF-16 units, little-endian
    buffer[length] = u'\0';
    return TRUE;
}

} // namespace System::User

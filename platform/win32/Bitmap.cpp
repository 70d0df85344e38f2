// Device-independent bitmaps: pixel memory in the process, handles from a range of their own.
#include "platform/win32/GdiBitmaps.h"
#include "platform/win32/LastError.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/detail/Bitmaps.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr LONG kLargestSide = 16384;
constexpr WORD kBitsPerPixel = 32;

struct Bitmap {
    LONG width;
    LONG height;
    // CreateDIBSection gives out this buffer's address, so the vector must not be resized while
    // the bitmap exists.
    std::vector<BYTE> pixels;
};

std::mutex g_mutex;
std::map<HBITMAP, Bitmap> g_bitmaps;
// Handles count up by 4 (0x60010, 0x60014) and are not reused, so a deleted handle does not come
// to name a later bitmap.
std::uintptr_t g_next = 0x60010;

} // namespace

// Accepts only uncompressed 32-bit bitmaps with positive sides; a negative height is refused. The
// bits pointer is cleared first, so it is null after a failure.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
    if (bits != nullptr) {
        *bits = nullptr;
    }
    if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr || offset != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount != kBitsPerPixel || h.biCompression != BI_RGB || h.biPlanes != 1 || h.biWidth <= 0 ||
        h.biHeight <= 0 || h.biWidth > kLargestSide || h.biHeight > kLargestSide) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Rows of 4-byte pixels need no padding. The pixels start as zero, and the largest bitmap
    // takes 16384 * 16384 * 4 bytes, which is 1 GiB.
    Bitmap bitmap{
        h.biWidth, h.biHeight,
        std::vector<BYTE>(static_cast<std::size_t>(h.biWidth) * static_cast<std::size_t>(h.biHeight) * 4)};
    std::lock_guard lock(g_mutex);
    const HBITMAP handle = reinterpret_cast<HBITMAP>(g_next);
    g_next += 4;
    Bitmap& stored = g_bitmaps.emplace(handle, std::move(bitmap)).first->second;
    if (bits != nullptr) {
        *bits = stored.pixels.data();
    }
    return handle;
}

// No value means the handle is not a bitmap, which differs from 0, the answer for a size of zero
// or less. A null buffer asks for the full size; a smaller size copies just the leading bytes.
std::optional<int> tvx::detail::BitmapObject(HGDIOBJ object, int size, LPVOID buffer) {
    std::lock_guard lock(g_mutex);
    const auto it = g_bitmaps.find(static_cast<HBITMAP>(object));
    if (it == g_bitmaps.end()) {
        return std::nullopt;
    }
    constexpr int kSize = static_cast<int>(sizeof(BITMAP));
    if (buffer == nullptr) {
        return kSize;
    }
    BITMAP description;
    description.bmWidth = it->second.width;
    description.bmHeight = it->second.height;
    description.bmWidthBytes = it->second.width * 4;
    description.bmPlanes = 1;
    description.bmBitsPixel = kBitsPerPixel;
    description.bmBits = it->second.pixels.data();
    const int copied = size < kSize ? size : kSize;
    if (copied <= 0) {
        return 0;
    }
    std::memcpy(buffer, &description, static_cast<std::size_t>(copied));
    return copied;
}

// Frees the pixels too, so pointers obtained from CreateDIBSection or BitmapObject end here. False
// means the handle was unknown or already deleted.
bool tvx::detail::DeleteBitmap(HGDIOBJ object) {
    std::lock_guard lock(g_mutex);
    return g_bitmaps.erase(static_cast<HBITMAP>(object)) != 0;
}

std::size_t tvx::LiveBitmapCount() {
    std::lock_guard lock(g_mutex);
    return g_bitmaps.size();
}

/*
 * Writes the images of dialog controls as BMP files. FileOf derives a path from the owner's
 * caption and the control's id and calls WriteBmp only when another bitmap handle was last written
 * there. WriteBmp puts headers and pixels together in memory and writes them in one go.
 */
#include "tools/casmir-dialog/BitmapFiles.h"

#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"

#include <fstream>
#include <vector>

namespace CasmirDialog {
namespace {

// The file header of 14 bytes and the info header of 40; the pixels start right after them, at
// offset 54.
constexpr std::uint32_t kHeadersSize = 14 + 40;
constexpr std::uint32_t kPixelsPerMetre = 3780; // 96 dpi

// Appends the lowest bytes of the value, least significant first, as BMP wants: 54 in 4 bytes
// becomes 36 00 00 00.
void put(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    }
}

} // namespace

bool WriteBmp(const std::string& path, HBITMAP image) {
    BITMAP b;
    // bmBits is null unless the bitmap is a DIB section, and the headers below are fixed to 32
    // bits a pixel.
    if (GetObjectW(image, sizeof(b), &b) != sizeof(b) || b.bmBits == nullptr || b.bmBitsPixel != 32) {
        return false;
    }
    const auto pixelBytes =
        static_cast<std::uint32_t>(b.bmWidthBytes) * static_cast<std::uint32_t>(b.bmHeight);
    std::vector<char> out;
    out.push_back('B');
    out.push_back('M');
    put(out, kHeadersSize + pixelBytes, 4);
    put(out, 0, 4);
    put(out, kHeadersSize, 4);
    put(out, 40, 4);
    put(out, static_cast<std::uint32_t>(b.bmWidth), 4);
    put(out, static_cast<std::uint32_t>(b.bmHeight), 4); // positive: rows from the bottom
    put(out, 1, 2);
    put(out, 32, 2);
    put(out, BI_RGB, 4);
    put(out, pixelBytes, 4);
    put(out, kPixelsPerMetre, 4);
    put(out, kPixelsPerMetre, 4);
    put(out, 0, 4);
    put(out, 0, 4);
    const auto* pixels = static_cast<const char*>(b.bmBits);
    out.insert(out.end(), pixels, pixels + pixelBytes);
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

std::string BitmapFiles::FileOf(HWND control, HWND owner, HBITMAP image) {
    WCHAR caption[128] = {};
    GetWindowTextW(owner, caption, 128);
    std::string name = tvx::Utf16ToUtf8(caption);
    for (char& c : name) {
        c = c == '/' || c == '\\' ? '_' : c;
    }
    const std::string path = m_folder + "/" + name + "-" + std::to_string(GetDlgCtrlID(control)) + ".bmp";
    const auto written = m_written.find(path);
    // The handle is compared, not the pixels.
    if (written != m_written.end() && written->second == image) {
        return path;
    }
    if (!WriteBmp(path, image)) {
        return {};
    }
    // Noted only after a successful write, so a failed one is tried again at the next call.
    m_written[path] = image;
    return path;
}

} // namespace CasmirDialog

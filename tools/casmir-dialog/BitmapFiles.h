// --bitmaps DIR: each bitmap static's image, written when it changes, as DIR/<caption>-<id>.bmp
// (caption of the static's page or dialog, with path separators replaced by '_').
#pragma once

#include "platform/win32/WinGdi.h"

#include <map>
#include <string>
#include <utility>

namespace CasmirDialog {

class BitmapFiles {
public:
    explicit BitmapFiles(std::string folder) : m_folder(std::move(folder)) {}

    // The file of the static's image, written when it is new; empty when it cannot be written.
    std::string FileOf(HWND control, HWND owner, HBITMAP image);

private:
    std::string m_folder;
    std::map<std::string, HBITMAP> m_written; // file -> the image last written to it
};

// A 32-bit bottom-up BMP file of the bitmap; false when it cannot be read or written.
bool WriteBmp(const std::string& path, HBITMAP image);

} // namespace CasmirDialog

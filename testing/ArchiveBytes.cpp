/*
 * Composes expected archive bytes by hand and runs store or load callbacks on a CArchive over a
 * memory file, so that tests can compare the two.
 */
#include "testing/ArchiveBytes.h"

#include <string>

namespace tvx::test {

Bytes B(std::initializer_list<int> values) {
    Bytes out;
    for (const int v : values) {
        out.push_back(static_cast<std::byte>(v));
    }
    return out;
}

Bytes Ascii(std::string_view text) {
    Bytes out;
    for (const char c : text) {
        out.push_back(static_cast<std::byte>(c));
    }
    return out;
}

Bytes Utf16le(std::u16string_view text) {
    Bytes out;
    for (const char16_t c : text) {
        // Low byte first: U+0041 becomes 41 00.
        out.push_back(static_cast<std::byte>(c & 0xFF));
        out.push_back(static_cast<std::byte>(c >> 8));
    }
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// "AB" gives FF FE FF 02 41 00 42 00. The length has one byte, so the text must stay below 255
// characters.
Bytes WideString(std::string_view text) {
    return B({0xFF, 0xFE, 0xFF, static_cast<int>(text.size())}) +
           Utf16le(std::u16string(text.begin(), text.end()));
}

Bytes NewClass(std::string_view name) {
    // "CFoo" gives FF FF, 00 00, 04 00, then the four letters.
    return B({0xFF, 0xFF}) + LittleEndian(std::uint16_t{0}) +
           LittleEndian(static_cast<std::uint16_t>(name.size())) + Ascii(name);
}

Bytes Store(const std::function<void(CArchive&)>& write) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        // Close flushes the archive's buffer into the file, so it must come before Detach.
        ar.Close();
    }
    return file.Detach();
}

void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    read(ar);
}

CArchiveException::Cause LoadFailure(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
    try {
        Load(bytes, read);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    // Reached when loading succeeds; exceptions of other types pass through.
    return CArchiveException::none;
}

} // namespace tvx::test

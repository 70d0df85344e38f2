// Test helpers: hand-written byte strings and archives over memory.
#pragma once

#include "platform/mfc/CArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tvx::test {

using Bytes = std::vector<std::byte>;

inline Bytes B(std::initializer_list<int> values) {
    Bytes out;
    for (const int v : values) {
        out.push_back(static_cast<std::byte>(v));
    }
    return out;
}

inline Bytes Ascii(std::string_view text) {
    Bytes out;
    for (const char c : text) {
        out.push_back(static_cast<std::byte>(c));
    }
    return out;
}

inline Bytes Utf16le(std::u16string_view text) {
    Bytes out;
    for (const char16_t c : text) {
        out.push_back(static_cast<std::byte>(c & 0xFF));
        out.push_back(static_cast<std::byte>(c >> 8));
    }
    return out;
}

template <class T> Bytes LittleEndian(T value) {
    Bytes out(sizeof value);
    std::memcpy(out.data(), &value, sizeof value); // the test machine is little-endian, as the archive
    return out;
}
inline Bytes I32(std::int32_t v) {
    return LittleEndian(v);
}
inline Bytes F32(float v) {
    return LittleEndian(v);
}
inline Bytes F64(double v) {
    return LittleEndian(v);
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The bytes a storing archive writes.
inline Bytes Store(const std::function<void(CArchive&)>& write) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

// Runs `read` on a loading archive over the bytes.
inline void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// The cause of the archive error that `read` raises on the bytes, or none.
inline CArchiveException::Cause LoadFailure(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
    try {
        Load(bytes, read);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

} // namespace tvx::test

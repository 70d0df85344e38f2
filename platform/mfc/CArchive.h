// The framework's object archive: plain values, counts, strings and object references encoded
// byte for byte as the framework does, over any CFile stream (file, memory, socket).
//
// Wire facts (all little-endian, no padding):
//   count   WORD n below 0xFFFF, else WORD 0xFFFF + DWORD n
//   string  FF FE FF (wide marker), length (BYTE < 255 | FF + WORD < 0xFFFF | FF FFFF + DWORD
//           [| FFFFFFFF + 64-bit]), then UTF-16LE code units; without the marker the bytes are
//           8-bit (Windows-1252) characters and the first length byte follows at once
//   object  WORD 0 null | WORD index 1..0x7FFE | 7FFF + DWORD index (earlier object);
//           new object: FFFF + class descriptor (WORD schema, WORD name length, 8-bit name)
//           or class reference WORD 0x8000|c (7FFF + DWORD 0x80000000|c), then its fields
// Classes and objects share one index sequence starting at 1.
//
// Loading never sizes an allocation from a count or length in the stream before the bytes have
// arrived: long strings are read in bounded chunks, so a lying length ends at the end of the stream.
#pragma once

#include "platform/mfc/CException.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/PointerTable.h"
#include "platform/win32/WinTypes.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1 };
    static constexpr UINT kBufferSize = 4096;

    CArchive(CFile* file, UINT mode, UINT bufferSize = kBufferSize);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    // A storing archive destroyed without Close flushes what it holds first.
    ~CArchive();

    bool IsLoading() const { return m_loading; }
    bool IsStoring() const { return !m_loading; }
    CFile* GetFile() const { return m_file; }

    CArchive& operator<<(BYTE v) { return put(v); }
    CArchive& operator<<(WORD v) { return put(v); }
    CArchive& operator<<(std::int16_t v) { return put(v); }
    CArchive& operator<<(LONG v) { return put(v); }
    CArchive& operator<<(DWORD v) { return put(v); }
    CArchive& operator<<(LONGLONG v) { return put(v); }
    CArchive& operator<<(ULONGLONG v) { return put(v); }
    CArchive& operator<<(float v) { return put(v); }
    CArchive& operator<<(double v) { return put(v); }
    CArchive& operator<<(const CString& text);

    CArchive& operator>>(BYTE& v) { return get(v); }
    CArchive& operator>>(WORD& v) { return get(v); }
    CArchive& operator>>(std::int16_t& v) { return get(v); }
    CArchive& operator>>(LONG& v) { return get(v); }
    CArchive& operator>>(DWORD& v) { return get(v); }
    CArchive& operator>>(LONGLONG& v) { return get(v); }
    CArchive& operator>>(ULONGLONG& v) { return get(v); }
    CArchive& operator>>(float& v) { return get(v); }
    CArchive& operator>>(double& v) { return get(v); }
    CArchive& operator>>(CString& text);

    // Raw bytes. Read returns fewer than count only at the end of the stream.
    void Write(const void* data, UINT count) {
        if (!m_loading && count != 0 && static_cast<std::size_t>(m_limit - m_cursor) >= count) {
            std::memcpy(m_cursor, data, count);
            m_cursor += count;
        } else {
            writeThroughStream(data, count);
        }
    }
    UINT Read(void* data, UINT count);
    // Exactly count bytes, or an end-of-file error.
    void ReadExact(void* data, std::size_t count) {
        if (m_loading && count != 0 && static_cast<std::size_t>(m_limit - m_cursor) >= count) {
            std::memcpy(data, m_cursor, count);
            m_cursor += count;
        } else {
            readExactThroughStream(data, count);
        }
    }

    void WriteCount(std::size_t count);
    DWORD ReadCount();

    // Writes an object reference (the object's class and fields the first time it appears).
    void WriteObject(const CObject* object);
    // Reads an object reference; a new object is created through the class registry and reads its
    // fields. With a requested class, an object of another class is a bad-class error.
    CObject* ReadObject(const CRuntimeClass* requested = nullptr);

    // Marks the object the last ReadObject returned as taken by an owner; false when it was taken
    // already (the stream referred to it again) or when no object was read.
    bool ClaimLastObject();
    // Deletes the object the last ReadObject returned when that read created it (nothing else can
    // hold it then; an object the stream referred to again is left to its owner), and forgets it: a
    // later reference to it is a bad index.
    void DiscardLastObject();

    // The bytes a loading archive holds and has not read yet (all the rest of a stream that lies
    // in memory): what has arrived, a bound for memory sized by a count.
    std::size_t BufferedBytes() const { return m_loading ? static_cast<std::size_t>(m_limit - m_cursor) : 0; }

    // True when a loading archive has no byte left in its buffer or stream.
    bool AtEnd();

    // Writes the buffered bytes to the stream.
    void Flush();
    // Flushes and detaches from the stream.
    void Close();

private:
    template <class T> CArchive& put(T value) {
        static_assert(std::endian::native == std::endian::little, "the archive is written little-endian");
        if (m_loading) {
            throwStoringOnLoad();
        }
        if (static_cast<std::size_t>(m_limit - m_cursor) < sizeof value) {
            flushBuffer();
        }
        std::memcpy(m_cursor, &value, sizeof value);
        m_cursor += sizeof value;
        return *this;
    }

    template <class T> CArchive& get(T& value) {
        if (static_cast<std::size_t>(m_limit - m_cursor) >= sizeof value && m_loading) {
            std::memcpy(&value, m_cursor, sizeof value);
            m_cursor += sizeof value;
        } else {
            ReadExact(&value, sizeof value);
        }
        return *this;
    }

    struct LoadEntry {
        const CRuntimeClass* cls = nullptr; // set for a class entry
        CObject* object = nullptr;          // set for an object entry
        bool claimed = false;               // ClaimLastObject
    };

    void writeThroughStream(const void* data, UINT count);
    void readExactThroughStream(void* data, std::size_t count);
    // A text of `length` UTF-16LE units lying at `units`.
    static void assignWide(const std::byte* units, std::size_t length, CString& text);
    [[noreturn]] void throwStoringOnLoad() const;
    void requireLoading() const;
    void requireAttached() const;
    void flushBuffer();
    // Makes at least `needed` bytes available in the buffer when the stream still has them.
    void fillBuffer(std::size_t needed);
    DWORD nextIndex();
    void writeClass(const CRuntimeClass* cls);
    const CRuntimeClass* readClassDescriptor();
    std::size_t readStringLength(bool& wide);
    void writeWideLength(std::size_t length);

    // Short texts are converted in a piece of this many UTF-16 units on the stack.
    static constexpr std::size_t kAsciiPieceUnits = 128;

    CFile* m_file;
    bool m_loading;
    std::unique_ptr<std::byte[]> m_buffer;
    std::size_t m_bufferSize;
    std::byte* m_cursor;
    std::byte* m_limit; // storing: end of the buffer; loading: end of the bytes read

    DWORD m_mapCount = 1; // next index of the shared class/object sequence
    // Stored class or object -> index. Classes apart: their few entries stay in the cache, and
    // the last one written is asked first.
    tvx::PointerTable m_storeClasses;
    tvx::PointerTable m_storeObjects;
    const CRuntimeClass* m_lastClass = nullptr;
    DWORD m_lastClassIndex = 0;
    std::vector<LoadEntry> m_loadMap; // index -> entry; index 0 is "no object"
    std::size_t m_lastObject = 0;     // the entry of the object the last ReadObject returned
    bool m_lastObjectCreated = false; // whether that ReadObject created it
};

inline CArchive& operator<<(CArchive& ar, const CObject* object) {
    ar.WriteObject(object);
    return ar;
}

inline CArchive& operator>>(CArchive& ar, CObject*& object) {
    object = ar.ReadObject();
    return ar;
}

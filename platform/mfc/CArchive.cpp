/*
 * Stores or loads values, strings and object graphs as one binary stream over a CFile, in the
 * direction fixed at construction. Bytes pass through the range from m_cursor to m_limit, which is
 * free space when storing and unread data when loading. Classes and objects get numbers from one
 * shared counter as they first appear, and later occurrences are written as that number, so
 * loading must count in exactly the same order as storing. Call Close() after storing to learn of
 * a failed write, as the destructor swallows the framework's exceptions.
 */
#include "platform/mfc/CArchive.h"

#include "platform/win32/TextConversion.h"

#include <algorithm>
#include <string>

namespace {

constexpr WORD kNullTag = 0x0000;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
// Announces that the real tag follows in 32 bits. It cannot be an index itself, so indices from
// 32767 up take the long form.
constexpr WORD kBigTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
constexpr std::size_t kMaxClassNameLength = 63;
// Long strings are read in pieces of this many bytes, so memory grows only as bytes arrive.
constexpr std::size_t kStringChunkBytes = 64 * 1024;

bool isAscii(const char* text, std::size_t size) {
    return std::all_of(text, text + size, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

// The buffer has at least 16 bytes, so fillBuffer has room even if the caller asks for 0. When
// storing, the limit is the buffer's end; when loading, it starts at the cursor, so the first read
// has to fetch data.
CArchive::CArchive(CFile* file, UINT mode, UINT bufferSize)
    : m_file(file), m_loading((mode & load) != 0), m_buffer(new std::byte[std::max<UINT>(bufferSize, 16)]),
      m_bufferSize(std::max<UINT>(bufferSize, 16)), m_cursor(m_buffer.get()),
      m_limit(m_loading ? m_buffer.get() : m_buffer.get() + m_bufferSize) {
    if (m_loading) {
        m_loadMap.emplace_back(); // index 0: no object
        // If the file hands over its remaining bytes, they are read where they lie and must stay
        // valid as long as the archive reads them. With an empty span, fillBuffer fetches through
        // the buffer instead.
        const std::span<const std::byte> rest =
            file != nullptr ? file->TakeRest() : std::span<const std::byte>();
        if (!rest.empty()) {
            // Read in place; loading never writes through the cursor.
            m_cursor = const_cast<std::byte*>(rest.data());
            m_limit = m_cursor + rest.size();
        }
    }
}

CArchive::~CArchive() {
    if (m_file != nullptr && !m_loading) {
        try {
            flushBuffer();
        } catch (const CException&) {
            // A destructor cannot report; the caller that needs to know closes the archive itself.
        }
    }
}

void CArchive::throwStoringOnLoad() const {
    throw CArchiveException(CArchiveException::readOnly);
}

void CArchive::requireLoading() const {
    if (!m_loading) {
        throw CArchiveException(CArchiveException::writeOnly);
    }
}

void CArchive::requireAttached() const {
    if (m_file == nullptr) {
        throw CArchiveException(CArchiveException::genericException, "archive is closed");
    }
}

void CArchive::flushBuffer() {
    const auto used = static_cast<UINT>(m_cursor - m_buffer.get());
    // An empty buffer needs no file, so Close can be called again on a closed archive.
    if (used != 0) {
        requireAttached();
        m_file->Write(m_buffer.get(), used);
        // Reset only after Write has returned; if it throws, the bytes stay buffered.
        m_cursor = m_buffer.get();
    }
}

// Makes at least the needed bytes available if the file has them. A short file is no error here,
// so callers check what they got. The need must not exceed the buffer size. With 3 bytes left and
// 4 needed, the 3 move to the front and the file is asked for as much as fits behind them.
void CArchive::fillBuffer(std::size_t needed) {
    std::size_t available = static_cast<std::size_t>(m_limit - m_cursor);
    if (available >= needed) {
        return;
    }
    requireAttached();
    std::memmove(m_buffer.get(), m_cursor, available);
    m_cursor = m_buffer.get();
    m_limit = m_cursor + available;
    while (available < needed) {
        const UINT n = m_file->Read(m_limit, static_cast<UINT>(m_bufferSize - available));
        if (n == 0) {
            break;
        }
        m_limit += n;
        available += n;
    }
}

void CArchive::writeThroughStream(const void* data, UINT count) {
    if (m_loading) {
        throwStoringOnLoad();
    }
    const auto* in = static_cast<const std::byte*>(data);
    while (count != 0) {
        if (m_cursor == m_limit) {
            flushBuffer();
        }
        // Only with an empty buffer, or these bytes would overtake earlier ones. With a 4096-byte
        // buffer holding 100, a write of 10000 copies 3996, flushes, and sends the remaining 6004
        // directly.
        if (m_cursor == m_buffer.get() && count >= m_bufferSize) {
            requireAttached();
            m_file->Write(in, count); // large writes bypass the buffer
            return;
        }
        const auto n = static_cast<UINT>(std::min<std::size_t>(count, m_limit - m_cursor));
        std::memcpy(m_cursor, in, n);
        m_cursor += n;
        in += n;
        count -= n;
    }
}

// Returns less than count only when the file has ended; readExactThroughStream turns that into an
// exception.
UINT CArchive::Read(void* data, UINT count) {
    requireLoading();
    auto* out = static_cast<std::byte*>(data);
    UINT done = 0;
    while (done < count) {
        if (m_cursor == m_limit && count - done >= m_bufferSize) {
            requireAttached();
            const UINT n = m_file->Read(out + done, count - done); // large reads bypass the buffer
            if (n == 0) {
                break;
            }
            done += n;
            continue;
        }
        if (m_cursor == m_limit) {
            fillBuffer(1);
            if (m_cursor == m_limit) {
                break;
            }
        }
        const auto n = static_cast<UINT>(std::min<std::size_t>(count - done, m_limit - m_cursor));
        std::memcpy(out + done, m_cursor, n);
        m_cursor += n;
        done += n;
    }
    return done;
}

void CArchive::readExactThroughStream(void* data, std::size_t count) {
    requireLoading();
    if (Read(data, static_cast<UINT>(count)) != count) {
        throw CArchiveException(CArchiveException::endOfFile);
    }
}

// The end shows only by trying to read a byte; a byte found this way stays unread in the buffer.
bool CArchive::AtEnd() {
    requireLoading();
    fillBuffer(1);
    return m_cursor == m_limit;
}

void CArchive::Flush() {
    if (!m_loading) {
        flushBuffer();
    }
}

void CArchive::Close() {
    Flush();
    m_file = nullptr;
}

void CArchive::WriteCount(std::size_t count) {
    // 0xFFFF announces a 32-bit count, so 65534 is the last count that fits in one word and 65535
    // takes the long form.
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
    } else {
        *this << WORD{0xFFFF} << static_cast<DWORD>(count);
    }
}

DWORD CArchive::ReadCount() {
    WORD w = 0;
    *this >> w;
    if (w != 0xFFFF) {
        return w;
    }
    DWORD d = 0;
    *this >> d;
    return d;
}

// Writes the length in UTF-16 units behind the mark FF FE FF, in the smallest field that holds it
// without meeting a reserved value: 5 gives 05, 300 gives FF 2C 01, and 70000 gives FF FF FF 70 11
// 01 00. 65534 takes the long form too, since 0xFFFE is the wide mark.
void CArchive::writeWideLength(std::size_t length) {
    *this << BYTE{0xFF} << WORD{0xFFFE};
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else if (length < 0xFFFE) {
        *this << BYTE{0xFF} << static_cast<WORD>(length);
    } else {
        *this << BYTE{0xFF} << WORD{0xFFFF} << static_cast<DWORD>(length);
    }
}

CArchive& CArchive::operator<<(const CString& text) {
    const std::string& utf8 = text.str();
    // The common case first: a short ASCII text with room in the buffer, widened in place.
    const std::size_t size = utf8.size();
    // Four prefix bytes and two bytes per character must fit. The characters are written before it
    // is known that they are ASCII, but the cursor moves only on success, so a failed try is
    // simply overwritten. "AB" becomes FF FE FF 02 41 00 42 00.
    if (!m_loading && size < 0xFF && static_cast<std::size_t>(m_limit - m_cursor) >= 4 + 2 * size) {
        std::byte* out = m_cursor + 4;
        unsigned high = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            high |= c;
            out[2 * i] = static_cast<std::byte>(c);
            out[2 * i + 1] = std::byte{0};
        }
        if (high < 0x80) {
            const std::byte prefix[4] = {std::byte{0xFF}, std::byte{0xFE}, std::byte{0xFF},
                                         static_cast<std::byte>(size)};
            std::memcpy(m_cursor, prefix, sizeof prefix);
            m_cursor = out + 2 * size;
            return *this;
        }
    }
    if (isAscii(utf8.data(), utf8.size())) {
        // One UTF-16 unit per character: widened piece by piece, without a converted copy.
        writeWideLength(utf8.size());
        char16_t units[kAsciiPieceUnits];
        for (std::size_t done = 0; done < utf8.size();) {
            const std::size_t n = std::min(kAsciiPieceUnits, utf8.size() - done);
            std::copy_n(reinterpret_cast<const unsigned char*>(utf8.data()) + done, n, units);
            Write(units, static_cast<UINT>(n * sizeof(char16_t)));
            done += n;
        }
        return *this;
    }
    const std::u16string wide = tvx::Utf8ToUtf16(utf8);
    writeWideLength(wide.size());
    // UTF-16LE: on this little-endian machine the code units are already in archive order.
    Write(wide.data(), static_cast<UINT>(wide.size() * sizeof(char16_t)));
    return *this;
}

// The highest value of a field leads on to the next wider one: byte, word, double word, 64 bits. A
// first word of 0xFFFE marks UTF-16 text and starts again at the byte. FF 2C 01 is thus a narrow
// text of 300 bytes, and FF FE FF 05 a wide one of 5 units.
std::size_t CArchive::readStringLength(bool& wide) {
    wide = false;
    BYTE b = 0;
    *this >> b;
    if (b != 0xFF) {
        return b;
    }
    WORD w = 0;
    *this >> w;
    if (w == 0xFFFE) {
        wide = true;
        *this >> b;
        if (b != 0xFF) {
            return b;
        }
        *this >> w;
    }
    if (w != 0xFFFF) {
        return w;
    }
    DWORD d = 0;
    *this >> d;
    if (d != 0xFFFFFFFF) {
        return d;
    }
    ULONGLONG q = 0;
    *this >> q;
    if (q > 0x7FFFFFFF) {
        throw CArchiveException(CArchiveException::genericException, "string length above 2^31");
    }
    return static_cast<std::size_t>(q);
}

void CArchive::assignWide(const std::byte* units, std::size_t length, CString& text) {
    // Plain ASCII narrows unit by unit into the text's own characters.
    char* out = text.GetBuffer(static_cast<int>(length));
    // Collects all bits seen, so one test after the loop tells whether some unit was 0x80 or
    // above.
    unsigned high = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned unit =
            std::to_integer<unsigned>(units[2 * i]) | std::to_integer<unsigned>(units[2 * i + 1]) << 8;
        high |= unit;
        out[i] = static_cast<char>(unit);
    }
    if (high < 0x80) {
        text.ReleaseBuffer(static_cast<int>(length));
        return;
    }
    // The characters narrowed above are useless for such a text; the assignment below replaces
    // them.
    std::u16string wide(length, u'\0');
    std::memcpy(wide.data(), units, length * sizeof(char16_t));
    text = CString(tvx::Utf16ToUtf8(wide));
}

CArchive& CArchive::operator>>(CString& text) {
    // The common case first: a short wide text whose bytes are all in the buffer, read in place.
    const auto available = static_cast<std::size_t>(m_limit - m_cursor);
    if (m_loading && available >= 4 && m_cursor[0] == std::byte{0xFF} && m_cursor[1] == std::byte{0xFE} &&
        m_cursor[2] == std::byte{0xFF} && m_cursor[3] != std::byte{0xFF}) {
        const auto length = std::to_integer<std::size_t>(m_cursor[3]);
        // Nothing has been consumed yet, so a text that is not wholly buffered can still take the
        // general path below.
        if (available - 4 >= length * sizeof(char16_t)) {
            const std::byte* units = m_cursor + 4;
            m_cursor += 4 + length * sizeof(char16_t);
            assignWide(units, length, text);
            return *this;
        }
    }
    bool wide = false;
    const std::size_t length = readStringLength(wide);
    if (wide && length <= kAsciiPieceUnits) {
        // A short text, read whole.
        std::byte units[kAsciiPieceUnits * sizeof(char16_t)];
        ReadExact(units, length * sizeof(char16_t));
        assignWide(units, length, text);
        return *this;
    }
    const std::size_t unitSize = wide ? sizeof(char16_t) : 1;
    const std::size_t totalBytes = length * unitSize;
    std::string bytes;
    for (std::size_t done = 0; done < totalBytes;) {
        // A narrow text of 100000 bytes takes 65536, then 34464. A false length fails at the piece
        // where the file ends.
        const std::size_t n = std::min(kStringChunkBytes, totalBytes - done);
        bytes.resize(done + n);
        ReadExact(bytes.data() + done, n);
        done += n;
    }
    if (wide) {
        std::u16string units(length, u'\0');
        std::memcpy(units.data(), bytes.data(), totalBytes);
        text = CString(tvx::Utf16ToUtf8(units));
    } else {
        text = CString(tvx::Cp1252ToUtf8(bytes));
    }
    return *this;
}

DWORD CArchive::nextIndex() {
    if (m_mapCount > kMaxMapCount) {
        throw CArchiveException(CArchiveException::tooManyEntries);
    }
    return m_mapCount++;
}

void CArchive::writeClass(const CRuntimeClass* cls) {
    // The last class found is remembered, so a run of objects of one class skips the table lookup.
    const std::uint32_t* found = cls == m_lastClass ? &m_lastClassIndex : m_storeClasses.Find(cls);
    if (found != nullptr) {
        const DWORD index = *found;
        m_lastClass = cls;
        m_lastClassIndex = index;
        if (index < kBigTag) {
            *this << static_cast<WORD>(kClassTag | index);
        } else {
            *this << kBigTag << (kBigClassTag | index);
        }
        return;
    }
    const std::size_t nameLength = std::strlen(cls->m_lpszClassName);
    *this << kNewClassTag << static_cast<WORD>(cls->m_wSchema) << static_cast<WORD>(nameLength);
    Write(cls->m_lpszClassName, static_cast<UINT>(nameLength));
    m_storeClasses.Insert(cls, nextIndex());
}

void CArchive::WriteObject(const CObject* object) {
    if (object == nullptr) {
        *this << kNullTag;
        return;
    }
    // Entered at once with index 0 (no object has it), numbered once its class is written; an
    // entry still 0 after a failure is written in full the next time.
    bool entered = false;
    std::uint32_t& entry = m_storeObjects.FindOrEnter(object, 0, entered);
    if (entry != 0) {
        const DWORD index = entry;
        if (index < kBigTag) {
            *this << static_cast<WORD>(index);
        } else {
            *this << kBigTag << index;
        }
        return;
    }
    writeClass(object->GetRuntimeClass()); // enters nothing into the object table
    // Set before Serialize, so an object that leads back to itself is written as this number
    // instead of endlessly. Nested objects enter the same table meanwhile, so the reference is not
    // used after this line.
    entry = nextIndex();
    // The object's fields are its own; the archive only frames them.
    const_cast<CObject*>(object)->Serialize(*this);
}

const CRuntimeClass* CArchive::readClassDescriptor() {
    WORD schema = 0;
    WORD nameLength = 0;
    char name[kMaxClassNameLength + 1] = {};
    try {
        *this >> schema >> nameLength;
        if (nameLength > kMaxClassNameLength) {
            throw CArchiveException(CArchiveException::badClass,
                                    "class name of " + std::to_string(nameLength) + " bytes");
        }
        ReadExact(name, nameLength);
    } catch (const CArchiveException& e) {
        if (e.m_cause != CArchiveException::endOfFile) {
            throw;
        }
        throw CArchiveException(CArchiveException::badClass, "class descriptor cut short");
    }
    const std::string_view className(name, nameLength);
    const CRuntimeClass* cls = CRuntimeClass::FromName(className);
    if (cls == nullptr) {
        throw CArchiveException(CArchiveException::badClass,
                                "unknown class \"" + std::string(className) + "\"");
    }
    // Schema 0xFFFF is refused even when the archive holds the same number.
    if (cls->m_wSchema != schema || cls->m_wSchema == 0xFFFF) {
        throw CArchiveException(CArchiveException::badSchema,
                                std::string(className) + " with schema " + std::to_string(schema));
    }
    // Counter and map grow together, so a number is also the position in the map.
    nextIndex();
    m_loadMap.push_back({cls, nullptr});
    return cls;
}

// Reads a tag that stands for null, a new class, a known class or an object already loaded. The
// first object in an archive brings FFFF and its class descriptor; the class becomes index 1 and
// the object 2. A second object of that class starts with 8001, and a later reference to the first
// object is just 0002. A new object is released to the caller, while the map keeps a plain pointer
// to it.
CObject* CArchive::ReadObject(const CRuntimeClass* requested) {
    requireLoading();
    m_lastObject = 0;
    m_lastObjectCreated = false;
    WORD word = 0;
    *this >> word;
    DWORD tag = word;
    DWORD classMark = kClassTag;
    if (word == kBigTag) {
        *this >> tag;
        // The class bit moves up with the long form; otherwise object index 0x8001 would pass for
        // class 1.
        classMark = kBigClassTag;
    }

    const CRuntimeClass* cls = nullptr;
    // Tested before the class bit, which 0xFFFF also has set.
    if (word == kNewClassTag) {
        cls = readClassDescriptor();
    } else if ((tag & classMark) != 0) {
        const DWORD index = tag & ~classMark;
        if (index >= m_loadMap.size() || m_loadMap[index].cls == nullptr) {
            throw CArchiveException(CArchiveException::badIndex, "class index " + std::to_string(index));
        }
        cls = m_loadMap[index].cls;
    } else {
        if (tag == 0) {
            return nullptr;
        }
        if (tag >= m_loadMap.size() || m_loadMap[tag].object == nullptr) {
            throw CArchiveException(CArchiveException::badIndex, "object index " + std::to_string(tag));
        }
        CObject* object = m_loadMap[tag].object;
        if (requested != nullptr && !object->IsKindOf(requested)) {
            throw CArchiveException(CArchiveException::badClass, "object of another class");
        }
        // m_lastObjectCreated stays false, so DiscardLastObject will not delete an object that an
        // earlier read created.
        m_lastObject = tag;
        return object;
    }

    if (requested != nullptr && !cls->IsDerivedFrom(requested)) {
        throw CArchiveException(CArchiveException::badClass,
                                std::string(cls->m_lpszClassName) + " not expected");
    }
    std::unique_ptr<CObject> object(cls->CreateObject());
    if (!object) {
        throw CArchiveException(CArchiveException::badClass,
                                std::string(cls->m_lpszClassName) + " cannot be created");
    }
    nextIndex();
    // An index and not a reference, as nested objects grow the map while Serialize runs. The entry
    // is made before that so that they can refer back to this object.
    const std::size_t index = m_loadMap.size();
    m_loadMap.push_back({nullptr, object.get()});
    try {
        object->Serialize(*this);
    } catch (...) {
        m_loadMap[index].object = nullptr; // a later reference to it is a bad index, never a dangling pointer
        throw;
    }
    // Set after Serialize, because nested ReadObject calls overwrite both fields.
    m_lastObject = index;
    m_lastObjectCreated = true;
    return object.release();
}

// Deletes the object just read if that read created it; the emptied entry makes later references
// fail as a bad index. A second call does nothing.
void CArchive::DiscardLastObject() {
    if (m_lastObjectCreated && m_lastObject < m_loadMap.size()) {
        delete m_loadMap[m_lastObject].object;
        m_loadMap[m_lastObject].object = nullptr;
    }
    m_lastObject = 0;
    m_lastObjectCreated = false;
}

// The first claim of an object succeeds. Later ones, as after another reference to the same
// object, give false, and so does a claim after a null object, so shared objects can end up with
// one owner.
bool CArchive::ClaimLastObject() {
    if (m_lastObject == 0 || m_lastObject >= m_loadMap.size() || m_loadMap[m_lastObject].claimed) {
        return false;
    }
    m_loadMap[m_lastObject].claimed = true;
    return true;
}

/*
 * Stores the entries that ResourceRegistration parses from a module's bytes and answers the
 * platform's resource calls from them. An HRSRC is the address of a StoredResource, and the
 * HGLOBAL from LoadResource is the address of that entry's bytes, so nothing is copied and nothing
 * needs freeing. Entries are only ever appended, which keeps those handles pointing at the same
 * entry. Strings and icons go through the same search as other resources.
 */
#include "platform/win32/LastError.h"
#include "platform/win32/ResourceFile.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/detail/ByteCursor.h"
#include "platform/win32/detail/DialogHooks.h"
#include "platform/win32/detail/ResourceModules.h"
#include "platform/win32/detail/WindowClass.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <dlfcn.h>
#include <link.h>
#include <mutex>

namespace tvx {
namespace {

struct StoredResource {
    HMODULE module = nullptr;
    ResourceEntry entry;
};

// Registrations run before main, from other files' static initialisers, so the store is built on
// first use. A deque keeps addresses stable: an HRSRC points at an entry.
struct Store {
    std::mutex mutex;
    std::deque<StoredResource> resources;
};

Store& store() {
    static Store instance;
    return instance;
}

bool sameName(const NameOrOrdinal& stored, LPCWSTR wanted) {
    // Must come first: an integer id is no address, so reading wanted[0] would crash.
    if (IS_INTRESOURCE(wanted)) {
        return stored.isOrdinal && stored.ordinal == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(wanted));
    }
    if (wanted[0] == u'#') { // "#123" names the ordinal 123
        unsigned value = 0;
        for (LPCWSTR p = wanted + 1; *p != 0; ++p) {
            // Stopping once value exceeds 0xFFFF keeps the multiplication from overflowing.
            // "#70000" gets through the loop but equals no WORD ordinal.
            if (*p < u'0' || *p > u'9' || value > 0xFFFF) {
                return false;
            }
            value = value * 10 + static_cast<unsigned>(*p - u'0');
        }
        return stored.isOrdinal && stored.ordinal == value;
    }
    return !stored.isOrdinal && detail::NamesEqual(stored.name, wanted);
}

// Searches in registration order. With a language given, only an exact match counts; without one,
// a neutral entry wins over an English one, and that over the first of the others.
HRSRC find(HMODULE module, LPCWSTR type, LPCWSTR name, const LANGID* language) {
    if (type == nullptr || name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (module == nullptr) {
        // A null module stands for the program itself.
        module = GetModuleHandleW(nullptr);
    }
    std::lock_guard lock(store().mutex);
    const StoredResource* neutral = nullptr;
    const StoredResource* english = nullptr;
    const StoredResource* any = nullptr;
    // These two remember how far the search got, to pick the error at the end.
    bool typeSeen = false;
    bool nameSeen = false;
    for (const StoredResource& r : store().resources) {
        if (r.module != module || !sameName(r.entry.type, type)) {
            continue;
        }
        typeSeen = true;
        if (!sameName(r.entry.name, name)) {
            continue;
        }
        nameSeen = true;
        const LANGID lang = r.entry.language;
        if (language != nullptr) {
            if (lang == *language) {
                return reinterpret_cast<HRSRC>(const_cast<StoredResource*>(&r));
            }
            continue;
        }
        // The low 10 bits hold the primary language: 0x0409 & 0x3FF is 9, English of whatever
        // region. A second neutral or English entry may land in any, which does no harm as the
        // earlier one is preferred.
        if ((lang & 0x3FF) == LANG_NEUTRAL && neutral == nullptr) {
            neutral = &r;
        } else if ((lang & 0x3FF) == LANG_ENGLISH && english == nullptr) {
            english = &r;
        } else if (any == nullptr) {
            any = &r;
        }
    }
    const StoredResource* chosen = neutral != nullptr ? neutral : english != nullptr ? english : any;
    if (chosen != nullptr) {
        return reinterpret_cast<HRSRC>(const_cast<StoredResource*>(chosen));
    }
    // Names the first of type, name and language that had no match.
    SetLastError(!typeSeen   ? ERROR_RESOURCE_TYPE_NOT_FOUND
                 : !nameSeen ? ERROR_RESOURCE_NAME_NOT_FOUND
                             : ERROR_RESOURCE_LANG_NOT_FOUND);
    return nullptr;
}

// Entry `index` of a string-table block: 16 entries, each a WORD length n and n UTF-16 units.
std::optional<std::span<const std::byte>> stringTableEntry(std::span<const std::byte> block, unsigned index) {
    detail::ByteCursor in(block);
    for (unsigned i = 0; i < index; ++i) {
        // Steps over the text of each earlier string: if the first two have 1 and 0 units, entry 2
        // starts at byte 4 + 2 = 6.
        in.skip(2 * static_cast<std::size_t>(in.u16()));
    }
    const WORD length = in.u16();
    const std::span<const std::byte> text = in.bytes(2 * static_cast<std::size_t>(length));
    // A block that ends early is caught here once, through the cursor's state, rather than after
    // each read.
    return in ? std::optional(text) : std::nullopt;
}

// Undoes the cast made in find; valid only for handles that came from there.
const StoredResource* stored(HRSRC resource) {
    return reinterpret_cast<const StoredResource*>(resource);
}

} // namespace

ResourceRegistration::ResourceRegistration(const unsigned char* bytes, std::size_t size) {
    // The address of the bytes tells which module they belong to, so a library's resources are
    // filed under that library.
    const HMODULE module = ModuleFromAddress(bytes);
    std::string error;
    const auto entries = ParseResourceFile(std::as_bytes(std::span(bytes, size)), &error);
    if (!entries) {
        // A constructor has no result to return, so the error goes to stderr and none of the
        // entries are registered.
        std::fprintf(stderr, "resources: %s\n", error.c_str());
        return;
    }
    std::lock_guard lock(store().mutex);
    for (const ResourceEntry& entry : *entries) {
        store().resources.push_back(StoredResource{module, entry});
    }
}

namespace detail {

// Lists each module once, in the order of first registration.
std::vector<HMODULE> ResourceModules() {
    std::lock_guard lock(store().mutex);
    std::vector<HMODULE> modules;
    for (const StoredResource& r : store().resources) {
        if (std::find(modules.begin(), modules.end(), r.module) == modules.end()) {
            modules.push_back(r.module);
        }
    }
    return modules;
}

// How many bytes remain from p to the end of the entry that contains it, or nothing when p lies in
// no entry. For p 40 bytes into an entry of 100, the answer is 60.
std::optional<std::size_t> KnownTemplateSize(const void* p) {
    const auto* address = static_cast<const std::byte*>(p);
    std::lock_guard lock(store().mutex);
    for (const StoredResource& r : store().resources) {
        const std::byte* begin = r.entry.data.data();
        if (address >= begin && address < begin + r.entry.data.size()) {
            return static_cast<std::size_t>(begin + r.entry.data.size() - address);
        }
    }
    return std::nullopt;
}

} // namespace detail

} // namespace tvx

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID language) {
    return tvx::find(module, type, name, &language);
}

// Takes the name before the type, the reverse of FindResourceExW, hence the swap in the call.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    return tvx::find(module, type, name, nullptr);
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    if (resource == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return const_cast<std::byte*>(tvx::stored(resource)->entry.data.data());
}

// The handle is already the address of the bytes.
LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    return resource != nullptr ? static_cast<DWORD>(tvx::stored(resource)->entry.data.size()) : 0;
}

BOOL FreeResource(HGLOBAL) {
    // Zero is the platform's success value here.
    return FALSE;
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int capacity) {
    if (buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Strings are stored in blocks of 16, numbered from 1: id 100 is in block (100 >> 4) + 1 = 7,
    // at entry 100 & 0xF = 4.
    const HRSRC block = FindResourceW(instance, MAKEINTRESOURCEW((id >> 4) + 1), RT_STRING);
    if (block == nullptr) {
        if (capacity > 0) {
            buffer[0] = u'\0';
        }
        return 0;
    }
    // A block holds 16 strings, each a WORD length followed by that many UTF-16 units.
    const std::span<const std::byte> data = tvx::stored(block)->entry.data;
    const std::optional<std::span<const std::byte>> text = tvx::stringTableEntry(data, id & 0xF);
    // A block has a place for each of its 16 ids, so an empty entry means that the id has no
    // string.
    if (!text || text->empty()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        if (capacity > 0) {
            buffer[0] = u'\0';
        }
        return 0;
    }
    const int length = static_cast<int>(text->size() / 2);
    // With capacity 0, buffer is really the address of a pointer, which is set to the stored text.
    // That text has no terminating zero, so the caller must go by the returned length.
    if (capacity == 0) {
        *reinterpret_cast<const std::byte**>(buffer) = text->data();
        return length;
    }
    // One place is kept for the terminating zero: a string of 8 units in a buffer of 5 is cut to
    // 4.
    const int copied = length < capacity - 1 ? length : capacity - 1;
    for (int i = 0; i < copied; ++i) {
        // Units are put together from bytes, low byte first, so the text need not be aligned for
        // WCHAR.
        const auto lo = std::to_integer<unsigned>((*text)[2 * static_cast<std::size_t>(i)]);
        const auto hi = std::to_integer<unsigned>((*text)[2 * static_cast<std::size_t>(i) + 1]);
        buffer[i] = static_cast<WCHAR>(lo | (hi << 8));
    }
    buffer[copied] = u'\0';
    return copied;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    if (instance == nullptr) {
        return reinterpret_cast<HICON>(const_cast<WCHAR*>(name)); // a system icon: its id stands for it
    }
    const HRSRC group = FindResourceW(instance, name, RT_GROUP_ICON);
    // The group's resource handle doubles as the icon handle; a missing group gives a null icon,
    // with the error set by the search.
    return reinterpret_cast<HICON>(group);
}

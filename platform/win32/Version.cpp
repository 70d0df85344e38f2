/*
 * Serves version information from two sources: the version resources of the modules in
 * ResourceModules, and a platform version held in memory. A file query finds the module by its
 * path and copies its record to the caller; VerQueryValueW then walks that copy node by node. The
 * platform version sits behind a mutex, and VerifyVersionInfoW checks it against conditions packed
 * three bits to a type by VerSetConditionMask.
 */
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/WinVersion.h"
#include "platform/win32/detail/ByteCursor.h"
#include "platform/win32/detail/ResourceModules.h"
#include "platform/win32/detail/WindowClass.h"

#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>

namespace {

std::mutex g_versionMutex;
tvx::PlatformVersion g_version;

// Brings different spellings of a path to one form for comparison. weakly_canonical accepts paths
// that do not exist; if it fails, the path is used as given.
std::string canonical(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path result = std::filesystem::weakly_canonical(path, ignored);
    return result.empty() ? path : result.string();
}

// The version record of the module whose file is `file`.
std::optional<std::span<const std::byte>> versionRecordOf(LPCWSTR file) {
    // The span returned points at the module's own resource data, not a copy.
    if (file == nullptr) {
        return std::nullopt;
    }
    const std::string wanted = canonical(tvx::Utf16ToUtf8(file));
    for (const HMODULE module : tvx::detail::ResourceModules()) {
        WCHAR path[MAX_PATH];
        const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
        // A result of MAX_PATH or more means the name was cut off, so it cannot be compared.
        if (n == 0 || n >= MAX_PATH || canonical(tvx::Utf16ToUtf8(std::u16string_view(path, n))) != wanted) {
            continue;
        }
        // A matching module without version resource 1 does not end the search; the loop goes on
        // to the remaining modules.
        const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION);
        if (resource != nullptr) {
            return std::span(static_cast<const std::byte*>(LockResource(LoadResource(module, resource))),
                             SizeofResource(module, resource));
        }
    }
    return std::nullopt;
}

// One node of a version record: WORD length, WORD value length, WORD type (1: text), a
// zero-terminated key, padding to 4 bytes, the value, padding, then the children up to length.
struct Node {
    std::size_t offset = 0;
    std::size_t end = 0;
    std::u16string key;
    std::size_t valueOffset = 0;
    std::size_t valueBytes = 0;
    WORD valueLength = 0; // as stored: bytes for binary values, characters for text
    std::size_t childrenOffset = 0;
};

// Reads the node at offset, which must end by limit, the end of its parent. The cursor runs over
// the block from its start, so the offsets stay relative to the whole record. Gives nothing if the
// header, key or value does not fit.
std::optional<Node> readNode(std::span<const std::byte> block, std::size_t offset, std::size_t limit) {
    tvx::detail::ByteCursor in(block.first(limit), offset);
    Node node;
    node.offset = offset;
    const WORD length = in.u16();
    node.valueLength = in.u16();
    const WORD type = in.u16();
    node.key = in.wideString();
    in.align(4);
    // Six bytes are the three leading WORDs, the least a node can have. This minimum also makes
    // findChild move forward with each node it reads.
    if (!in || length < 6 || length > limit - offset) {
        return std::nullopt;
    }
    node.end = offset + length;
    node.valueOffset = in.offset();
    // Text lengths count characters of two bytes: a stored length of 5 means 10 bytes.
    node.valueBytes = type == 1 ? 2 * static_cast<std::size_t>(node.valueLength) : node.valueLength;
    if (node.valueOffset > node.end || node.valueBytes > node.end - node.valueOffset) {
        return std::nullopt;
    }
    // Rounds up to a multiple of 4: a value at 40 with 10 bytes ends at 50, so the children start
    // at 52.
    node.childrenOffset = (node.valueOffset + node.valueBytes + 3) & ~static_cast<std::size_t>(3);
    return node;
}

// Looks through the direct children alone; deeper levels take one call each. A malformed child
// ends the search, because its length is what leads to the next one.
std::optional<Node> findChild(std::span<const std::byte> block, const Node& parent, std::u16string_view key) {
    std::size_t offset = parent.childrenOffset;
    while (offset + 6 <= parent.end) {
        const std::optional<Node> child = readNode(block, offset, parent.end);
        if (!child) {
            return std::nullopt;
        }
        if (tvx::detail::NamesEqual(child->key, key)) {
            return child;
        }
        offset = (child->end + 3) & ~static_cast<std::size_t>(3);
    }
    return std::nullopt;
}

int compare(ULONGLONG a, ULONGLONG b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

bool passes(int comparison, BYTE condition) {
    switch (condition) {
    case VER_EQUAL:
        return comparison == 0;
    case VER_GREATER:
        return comparison > 0;
    case VER_GREATER_EQUAL:
        return comparison >= 0;
    case VER_LESS:
        return comparison < 0;
    case VER_LESS_EQUAL:
        return comparison <= 0;
    default:
        return false;
    }
}

// Turns a type bit into its place in the mask: bit value 0x2 gives index 1, so its condition lies
// in bits 3 to 5. typeBit must have a single bit set.
BYTE conditionOf(ULONGLONG mask, DWORD typeBit) {
    int index = 0;
    while (index < 8 && (typeBit >> index) != 1) {
        ++index;
    }
    return static_cast<BYTE>((mask >> (3 * index)) & 0x7);
}

} // namespace

namespace tvx {

// Returns a copy made under the lock, so the caller's value stays consistent if the version is set
// meanwhile.
PlatformVersion CurrentPlatformVersion() {
    std::lock_guard lock(g_versionMutex);
    return g_version;
}

void SetPlatformVersion(const PlatformVersion& version) {
    std::lock_guard lock(g_versionMutex);
    g_version = version;
}

} // namespace tvx

DWORD GetFileVersionInfoSizeW(LPCWSTR file, DWORD* handle) {
    if (handle != nullptr) {
        *handle = 0;
    }
    const auto record = versionRecordOf(file);
    if (!record) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    return static_cast<DWORD>(record->size());
}

BOOL GetFileVersionInfoW(LPCWSTR file, DWORD, DWORD size, LPVOID data) {
    const auto record = versionRecordOf(file);
    if (!record || data == nullptr) {
        // A file without a record is reported as such even when data is null as well.
        SetLastError(record ? ERROR_INVALID_PARAMETER : ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    // A smaller buffer receives just the beginning of the record, and the call still succeeds.
    std::memcpy(data, record->data(), std::min<std::size_t>(size, record->size()));
    return TRUE;
}

// Follows a backslash-separated path from the root node. On success the value points into the
// caller's block, so it is valid as long as that block; the length is in characters for text and
// in bytes for binary values.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* value, UINT* length) {
    if (block == nullptr || subBlock == nullptr || value == nullptr) {
        return FALSE;
    }
    const auto* bytes = static_cast<const std::byte*>(block);
    // The record's first WORD, low byte first, is the length of the root node and so of the whole
    // record.
    const std::size_t total =
        std::to_integer<std::size_t>(bytes[0]) | (std::to_integer<std::size_t>(bytes[1]) << 8);
    const std::span<const std::byte> record(bytes, total);
    std::optional<Node> node = readNode(record, 0, total);
    const std::u16string path(subBlock);
    std::size_t start = 0;
    while (node && start < path.size()) {
        const std::size_t next = path.find(u'\\', start);
        const std::u16string_view part = std::u16string_view(path).substr(
            start, next == std::u16string::npos ? std::u16string::npos : next - start);
        // Empty parts are skipped, so a path of one backslash stays at the root and yields its
        // value, while a leading backslash changes nothing.
        if (!part.empty()) {
            node = findChild(record, *node, part);
        }
        start = next == std::u16string::npos ? path.size() : next + 1;
    }
    if (!node || node->valueBytes == 0) {
        return FALSE;
    }
    *value = const_cast<std::byte*>(bytes + node->valueOffset);
    if (length != nullptr) {
        *length = node->valueLength;
    }
    return TRUE;
}

ULONGLONG VerSetConditionMask(ULONGLONG mask, DWORD typeMask, BYTE condition) {
    for (int index = 0; index < 8; ++index) {
        if ((typeMask & (1u << index)) != 0) {
            // The old three bits are cleared first, so a later call for the same type replaces its
            // condition. Condition 3 for type bit 0x2 sets 3 << 3 = 0x18.
            mask &= ~(0x7ULL << (3 * index));
            mask |= static_cast<ULONGLONG>(condition & 0x7) << (3 * index);
        }
    }
    return mask;
}

BOOL VerifyVersionInfoW(OSVERSIONINFOEXW* info, DWORD typeMask, ULONGLONG conditionMask) {
    if (info == nullptr || typeMask == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const tvx::PlatformVersion ours = tvx::CurrentPlatformVersion();
    // Major, minor and service pack form one number, compared under the most significant condition.
    struct Part {
        DWORD bit;
        ULONGLONG ours;
        ULONGLONG wanted;
    };
    const Part ordered[] = {{VER_MAJORVERSION, ours.major, info->dwMajorVersion},
                            {VER_MINORVERSION, ours.minor, info->dwMinorVersion},
                            {VER_SERVICEPACKMAJOR, ours.servicePackMajor, info->wServicePackMajor},
                            {VER_SERVICEPACKMINOR, ours.servicePackMinor, info->wServicePackMinor}};
    int comparison = 0;
    BYTE condition = 0;
    for (const Part& part : ordered) {
        if ((typeMask & part.bit) == 0) {
            continue;
        }
        // The first requested part with a nonzero condition decides for the whole group;
        // conditions given for the later parts are not used.
        if (condition == 0) {
            condition = conditionOf(conditionMask, part.bit);
        }
        // The first difference settles the order. With 10.0 here and 6.1 wanted, the major numbers
        // give 1, and the smaller minor number no longer counts, so "greater or equal" holds.
        if (comparison == 0) {
            comparison = compare(part.ours, part.wanted);
        }
    }
    bool ok = condition == 0 || passes(comparison, condition);
    // The build number is judged on its own, under its own condition, and must pass in addition to
    // the group above.
    if ((typeMask & VER_BUILDNUMBER) != 0) {
        ok = ok &&
             passes(compare(ours.build, info->dwBuildNumber), conditionOf(conditionMask, VER_BUILDNUMBER));
    }
    if ((typeMask & VER_PLATFORMID) != 0) {
        // Our side of this comparison is fixed at 2, whatever version SetPlatformVersion has
        // stored.
        ok = ok && passes(compare(2, info->dwPlatformId), conditionOf(conditionMask, VER_PLATFORMID));
    }
    if (!ok) {
        SetLastError(ERROR_OLD_WIN_VERSION);
        return FALSE;
    }
    return TRUE;
}

/*
 * Maps loaded code to module handles and file paths through the dynamic linker. A handle is the
 * address at which a module is loaded: GetModuleHandleW finds the program's once, and
 * ModuleFromAddress gets that of whatever module holds an address. GetModuleFileNameW turns a
 * handle back into a path in UTF-16.
 */
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinRes.h"

#include <algorithm>
#include <climits>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <unistd.h>

namespace {

struct MainModule {
    HMODULE base = nullptr;
};

// The first object that the dynamic linker reports is the program itself.
int findMain(dl_phdr_info* info, std::size_t, void* data) {
    auto* main = static_cast<MainModule*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            const auto page = static_cast<ElfW(Addr)>(sysconf(_SC_PAGESIZE));
            // Rounded down to a page, where the mapping starts, so that the handle can equal the
            // base that dladdr reports: with 4096-byte pages a p_vaddr of 0x1234 counts as 0x1000.
            const ElfW(Addr) start = info->dlpi_addr + (info->dlpi_phdr[i].p_vaddr & ~(page - 1));
            main->base = reinterpret_cast<HMODULE>(start);
            return 1;
        }
    }
    // Nonzero ends the walk, so no library is looked at even if the program has no PT_LOAD entry;
    // base then stays null.
    return 1;
}

std::string programPath() {
    char path[PATH_MAX];
    // readlink adds no terminator, so the length comes from n.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

namespace tvx {

HMODULE ModuleFromAddress(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0) {
        return nullptr;
    }
    return static_cast<HMODULE>(info.dli_fbase);
}

std::string FileBesideModule(const void* address, std::string_view name) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        return std::string(name);
    }
    const std::string self = info.dli_fname;
    const std::size_t slash = self.rfind('/');
    // The slash is kept: "/opt/x/lib.so" and "a.txt" give "/opt/x/a.txt".
    return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + std::string(name);
}

} // namespace tvx

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    if (moduleName != nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND); // only the program's own handle is asked for by name here
        return nullptr;
    }
    static const HMODULE main = [] {
        MainModule found;
        dl_iterate_phdr(findMain, &found);
        return found.base;
    }();
    return main;
}

// A shared library's own file comes from the dynamic linker; the program's from /proc/self/exe.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD capacity) {
    if (buffer == nullptr || capacity == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::string path;
    if (module == nullptr || module == GetModuleHandleW(nullptr)) {
        path = programPath();
    } else {
        Dl_info info{};
        // dladdr accepts an address anywhere in a module; only the exact base counts as a handle.
        if (dladdr(module, &info) == 0 || info.dli_fbase != module || info.dli_fname == nullptr) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = info.dli_fname;
    }
    const std::u16string wide = tvx::Utf8ToUtf16(path);
    // The terminator needs a place too: a path of 10 units with capacity 10 is cut to 9, and the
    // result 10 equals the capacity.
    if (wide.size() >= capacity) {
        std::copy_n(wide.begin(), capacity - 1, buffer);
        buffer[capacity - 1] = u'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return capacity;
    }
    std::copy(wide.begin(), wide.end(), buffer);
    buffer[wide.size()] = u'\0';
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(wide.size());
}

// Modules here are linked at build time; none is loaded or freed at run time.
BOOL FreeLibrary(HMODULE module) {
    if (module == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

/*
 * Creates COM objects from class ids within the process. CoCreateInstance first looks for a
 * factory registered through RegisterClassFactory, and otherwise takes the server's path from the
 * registry, loads that library and asks its DllGetClassObject for a factory. CoInitialize must
 * have been called before, and its count is kept for the process as a whole, not per thread.
 */
#include "platform/com/ComRuntime.h"

#include "platform/win32/TextConversion.h"
#include "platform/win32/WinError.h"
#include "platform/win32/WinReg.h"

#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr DWORD kProcNotFound = 127; // ERROR_PROC_NOT_FOUND

// Guards the count and the factory list. It is not recursive, and factories are called with AddRef
// and Release while it is held, so these must not call back into functions that take it.
std::mutex g_lock;
int g_initialized = 0;
// Each entry owns one reference to its factory, released when the entry is replaced or removed.
std::vector<std::pair<CLSID, IClassFactory*>> g_factories;

IClassFactory* registeredFactory(REFCLSID clsid) {
    const std::lock_guard lock(g_lock);
    for (const auto& [id, factory] : g_factories) {
        if (id == clsid) {
            // Taken under the lock, so that the factory cannot be unregistered and freed before
            // the caller has its own reference. The caller must release it.
            factory->AddRef();
            return factory;
        }
    }
    return nullptr;
}

// The in-process server's path from the registry, or an empty text.
std::string serverPath(REFCLSID clsid) {
    const std::u16string key = tvx::Utf8ToUtf16("CLSID\\" + GuidText(clsid) + "\\InprocServer32");
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return {};
    }
    DWORD type = 0;
    DWORD size = 0;
    std::u16string value;
    // The first query gives only the type and the size in bytes; the second fetches the text into
    // a buffer of that size.
    if (RegQueryValueExW(opened, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_SZ && size >= sizeof(WCHAR)) {
        value.resize(size / sizeof(WCHAR));
        if (RegQueryValueExW(opened, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
            ERROR_SUCCESS) {
            value.clear();
        }
        // The stored size may include terminating zeros, which would otherwise become part of the
        // path.
        while (!value.empty() && value.back() == 0) {
            value.pop_back();
        }
    }
    RegCloseKey(opened);
    return tvx::Utf16ToUtf8(value);
}

// The class object of the registered server; its libraries stay loaded for the process.
HRESULT serverFactory(REFCLSID clsid, IClassFactory** factory) {
    const std::string path = serverPath(clsid);
    // Only an absolute path is accepted, as dlopen would look up a bare name in the library search
    // path.
    if (path.empty() || path.front() != '/') {
        return REGDB_E_CLASSNOTREG;
    }
    // RTLD_LOCAL keeps the symbols of one server out of the others, which matters because each
    // exports the same entry name.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "com: cannot load %s: %s\n", path.c_str(), dlerror());
        return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    }
    const auto entry = reinterpret_cast<DllGetClassObjectFunction>(dlsym(library, "DllGetClassObject"));
    if (entry == nullptr) {
        return HRESULT_FROM_WIN32(kProcNotFound);
    }
    void* out = nullptr;
    const HRESULT hr = entry(clsid, IID_IClassFactory, &out);
    *factory = SUCCEEDED(hr) ? static_cast<IClassFactory*>(out) : nullptr;
    // A server that reports success without a factory is turned into E_FAIL, so on success the
    // caller can use the pointer without a check.
    return SUCCEEDED(hr) && *factory == nullptr ? E_FAIL : hr;
}

} // namespace

HRESULT CoInitialize(LPVOID) {
    const std::lock_guard lock(g_lock);
    // Later calls return S_FALSE, which is still a success code and must be matched by its own
    // CoUninitialize.
    return g_initialized++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    const std::lock_guard lock(g_lock);
    // Surplus calls are ignored, so the count does not fall below zero.
    if (g_initialized > 0) {
        --g_initialized;
    }
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (tvx::com::InitializeCount() == 0) {
        return CO_E_NOTINITIALIZED;
    }
    IClassFactory* factory = registeredFactory(clsid);
    if (factory == nullptr) {
        const HRESULT hr = serverFactory(clsid, &factory);
        if (FAILED(hr)) {
            return hr;
        }
    }
    const HRESULT hr = factory->CreateInstance(outer, iid, object);
    // Drops the reference obtained from either source, whether or not the creation succeeded; a
    // created object has to stand on its own.
    factory->Release();
    return hr;
}

HRESULT OleRun(IUnknown* object) {
    if (object == nullptr) {
        return E_INVALIDARG;
    }
    void* runnable = nullptr;
    // An object without IRunnableObject needs no separate start, so this is a success.
    if (FAILED(object->QueryInterface(IID_IRunnableObject, &runnable)) || runnable == nullptr) {
        return S_OK;
    }
    auto* running = static_cast<IRunnableObject*>(runnable);
    const HRESULT hr = running->Run();
    running->Release();
    return hr;
}

namespace tvx::com {

int InitializeCount() {
    const std::lock_guard lock(g_lock);
    return g_initialized;
}

// Replaces the factory of a class, or just removes it when factory is null. The list takes its own
// reference, and the caller keeps the one it had.
void RegisterClassFactory(REFCLSID clsid, IClassFactory* factory) {
    const std::lock_guard lock(g_lock);
    for (auto it = g_factories.begin(); it != g_factories.end(); ++it) {
        if (it->first == clsid) {
            it->second->Release();
            g_factories.erase(it);
            break;
        }
    }
    if (factory != nullptr) {
        factory->AddRef();
        g_factories.emplace_back(clsid, factory);
    }
}

} // namespace tvx::com

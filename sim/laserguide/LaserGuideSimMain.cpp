// build/bin/laserguide-sim register|unregister
// Names (or removes) build/lib/libtvx_laserguide_sim.so as the in-process server of the LaserGuide
// class in the registry store, so that programs creating the component get the simulated one.
#include "platform/json/JsonObject.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinError.h"
#include "platform/win32/WinReg.h"
#include "sim/laserguide/LaserGuideServer.h"
#include "tools/common/CommandLine.h"

#include <iostream>
#include <string>

namespace {

// Both commands build their key here, so what registerServer writes is what unregisterServer looks
// for. The path is relative to HKEY_CLASSES_ROOT, and it is UTF-16 because the W functions take
// wide text.
std::u16string serverKey() {
    std::string key = "CLSID\\";
    key += tvx::sim::laserguide::kClassText;
    key += "\\InprocServer32";
    return tvx::Utf8ToUtf16(key);
}

// Creates the key or opens the one already there, so registering twice just overwrites the same
// value.
LONG registerServer(const std::string& library) {
    HKEY key = nullptr;
    LONG status = RegCreateKeyExW(HKEY_CLASSES_ROOT, serverKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    const std::u16string value = tvx::Utf8ToUtf16(library);
    // The null value name means the key's default value, where COM looks for the server's path.
    // REG_SZ data is measured in bytes with its terminating zero: a path of 10 units is (10 + 1) *
    // 2 = 22 bytes with a two-byte WCHAR.
    status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
    // The handle is closed whether or not the write succeeded; status still carries the write's
    // result.
    RegCloseKey(key);
    return status;
}

// Deletes the default value and leaves the key itself in place.
LONG unregisterServer() {
    HKEY key = nullptr;
    LONG status = RegOpenKeyExW(HKEY_CLASSES_ROOT, serverKey().c_str(), 0, KEY_ALL_ACCESS, &key);
    if (status != ERROR_SUCCESS) {
        // A missing key means there is nothing to remove, which counts as success, so the command
        // can be repeated.
        return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
    }
    status = RegDeleteValueW(key, nullptr);
    RegCloseKey(key);
    // The key can outlive its value after an earlier unregister, so a missing value is success
    // too.
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "laserguide-sim"};
    tvx::cli::Describe(app,
                       "Names the simulated LaserGuide component as the class's in-process server in the "
                       "registry store, or removes it; prints one JSON line.",
                       "build/bin/laserguide-sim register");
    app.add_subcommand("register", "make " LASERGUIDE_SIM_LIBRARY " the server of the class");
    app.add_subcommand("unregister", "remove the class's server (done when there is none)");
    // Exactly one subcommand must be given, which is what makes front() below valid.
    app.require_subcommand(1);
    return tvx::cli::Run(app, argc, argv, [&] {
        const std::string verb = app.get_subcommands().front()->get_name();
        const bool registering = verb == "register";
        const LONG status = registering ? registerServer(LASERGUIDE_SIM_LIBRARY) : unregisterServer();
        // Printed before the status is examined, so a refused change also yields its JSON line,
        // with ok false.
        tvx::cli::PrintLine(tvx::JsonObject()
                                .text("event", verb.c_str())
                                .text("clsid", tvx::sim::laserguide::kClassText)
                                .text("library", registering ? LASERGUIDE_SIM_LIBRARY : "")
                                .text("registry", tvx::RegistryFilePath().c_str())
                                .boolean("ok", status == ERROR_SUCCESS));
        if (status != ERROR_SUCCESS) {
            std::cerr << "laserguide-sim: the registry store " << tvx::RegistryFilePath()
                      << " refused the change (error " << status << ")\n";
            return tvx::cli::kFailed;
        }
        return tvx::cli::kDone;
    });
}

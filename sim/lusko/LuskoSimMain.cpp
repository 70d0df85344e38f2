// lusko-sim [options] [SCRIPT|-] (lusko-sim --help lists them)
// Runs the scanner program against a simulated host and a simulated scanner in one process, the
// script's lines as a person's steps in its dialogs, and prints JSON Lines, ending with
// {"event":"exit"} and {"event":"end","ok":...,"failedStep":...}.
// Files (STL meshes, settings, registry) go to a temporary folder. Exit 0 all steps held, 1 a step
// failed, 2 bad usage or a bad script line.
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinError.h"
#include "platform/win32/WinReg.h"
#include "sim/lusko/LuskoSession.h"
#include "tools/common/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The temporary folder of a run, removed afterwards.
class RunFolder {
public:
    RunFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lusko-sim-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~RunFolder() {
        std::error_code ignored;
        if (!m_path.empty()) {
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

bool writeLengthUnit(const std::string& text) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Creaform\\VXelements\\Options", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const std::u16string value = tvx::Utf8ToUtf16(text);
    const LONG result =
        RegSetValueExW(key, u"LengthUnit", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "lusko-sim"};
    tvx::sim::LuskoSimOptions options;
    tvx::sim::AddLuskoSimOptions(app, options);
    return tvx::cli::Run(app, argc, argv, [&] {
        std::ifstream scriptFile;
        if (options.script != "-") {
            scriptFile.open(options.script);
            if (!scriptFile) {
                throw std::runtime_error("cannot read " + options.script);
            }
        }
        std::istream& script = options.script == "-" ? std::cin : scriptFile;
        const RunFolder folder;
        if (folder.path().empty()) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        setenv("TVX_DRIVE_ROOT", (folder.path() + "/drives").c_str(), 1);
        setenv("TVX_REGISTRY_FILE", (folder.path() + "/registry.ini").c_str(), 1);
        setenv("TVX_SETTINGS_DIR", (folder.path() + "/settings").c_str(), 1);
        if (options.lengthUnit && !writeLengthUnit(*options.lengthUnit)) {
            throw std::runtime_error("cannot write the LengthUnit value");
        }
        if (std::string error; !options.view.Start(error)) {
            throw std::runtime_error(error);
        }
        tvx::sim::LuskoSession session(options);
        return session.Run(script);
    });
}

// lusko-sim [--names C,G,T,CLOUD,STL] [--cloud 0|1] [--stl 0|1] [--length-unit TEXT|none]
//           [--probe NAME:MM|none] [--dispatch inline|thread|pool:N|per-raise] [--points] [SCRIPT|-]
// Runs the scanner program's instrument and bridge against a simulated host and a simulated scanner
// in one process and prints JSON Lines, ending with {"event":"end","ok":...,"failedStep":...}.
// Files (STL meshes, settings, registry) go to a temporary folder. Exit 0 all steps held, 1 a step
// failed, 2 bad usage or a bad script line.
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinError.h"
#include "platform/win32/WinReg.h"
#include "sim/lusko/LuskoSession.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: lusko-sim [--names C,G,T,CLOUD,STL] [--cloud 0|1] [--stl 0|1] "
                         "[--length-unit TEXT|none] [--probe NAME:MM|none] "
                         "[--dispatch inline|thread|pool:N|per-raise] [--points] [SCRIPT|-]\n");
    return 2;
}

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
    tvx::sim::LuskoSimOptions options;
    if (!tvx::sim::ParseLuskoSimOptions(argc, argv, options)) {
        return usage();
    }
    std::ifstream scriptFile;
    if (options.script != "-") {
        scriptFile.open(options.script);
        if (!scriptFile) {
            std::fprintf(stderr, "lusko-sim: cannot read %s\n", options.script.c_str());
            return 2;
        }
    }
    std::istream& script = options.script == "-" ? std::cin : scriptFile;
    const RunFolder folder;
    if (folder.path().empty()) {
        std::fprintf(stderr, "lusko-sim: cannot make a temporary folder\n");
        return 1;
    }
    setenv("TVX_DRIVE_ROOT", (folder.path() + "/drives").c_str(), 1);
    setenv("TVX_REGISTRY_FILE", (folder.path() + "/registry.ini").c_str(), 1);
    setenv("TVX_SETTINGS_DIR", (folder.path() + "/settings").c_str(), 1);
    if (options.lengthUnit && !writeLengthUnit(*options.lengthUnit)) {
        std::fprintf(stderr, "lusko-sim: cannot write the LengthUnit value\n");
        return 1;
    }

    int status = 0;
    {
        tvx::sim::LuskoSession session(options);
        bool ok = session.Start();
        int failedStep = ok ? 0 : -1;
        std::string line;
        int number = 0;
        while (ok && std::getline(script, line)) {
            ++number;
            const std::size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos || line[first] == '#') {
                continue;
            }
            const std::size_t last = line.find_last_not_of(" \t\r");
            const std::string text = line.substr(first, last - first + 1);
            if (text == "quit") {
                break;
            }
            bool badLine = false;
            if (!session.Run(text, badLine)) {
                ok = false;
                failedStep = number;
                status = badLine ? 2 : 1;
                if (badLine) {
                    std::fprintf(stderr, "lusko-sim: line %d: bad step\n", number);
                }
            }
        }
        if (failedStep < 0) {
            status = 1;
            failedStep = 0;
        }
        session.Finish(ok, failedStep);
    }
    return status;
}

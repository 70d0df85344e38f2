/*
 * Parses arbitrary bytes as INI text and looks up every key that each section lists, then edits a
 * copy and writes it out as text.
 */
#include "platform/win32/IniFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tvx::IniFile ini(tvx::ReadIniText(std::string_view(reinterpret_cast<const char*>(data), size)));
    for (const std::string& section : ini.SectionNames()) {
        for (const std::string& key : ini.Keys(section)) {
            (void)ini.Get(section, key);
        }
    }
    tvx::IniFile changed = ini;
    changed.Set("Calibration", "Distance", "1");
    changed.DeleteSection("Other");
    (void)changed.Text();
    return 0;
}

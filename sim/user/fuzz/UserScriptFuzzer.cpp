// The scripted user's script reader on any bytes: every input is read or refused with a fault.
#include "sim/user/UserScript.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        Sim::User::ReadUserScript(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Sim::User::UserScriptError&) {
    }
    return 0;
}

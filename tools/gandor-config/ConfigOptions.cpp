#include "tools/gandor-config/ConfigOptions.h"

#include <string_view>

namespace GandorConfig {

std::optional<Options> ReadOptions(int argc, const char* const* argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--reads") {
            options.reads = true;
            continue;
        }
        if (name == "--framework") {
            options.framework = true;
            continue;
        }
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        if (name == "--scenario") {
            options.scenario = value;
        } else if (name == "--script") {
            options.script = value;
        } else if (name == "--language" && (value == "0" || value == "7")) {
            options.language = static_cast<LANGID>(value[0] - '0');
        } else {
            return std::nullopt;
        }
    }
    if (options.scenario.empty() || options.script.empty()) {
        return std::nullopt;
    }
    return options;
}

} // namespace GandorConfig

#include "sim/lusko/LuskoSimOptions.h"

#include <charconv>
#include <cmath>

namespace tvx::sim {
namespace {

bool parseInt(const std::string& text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool parseFlag(const std::string& text, bool& value) {
    if (text != "0" && text != "1") {
        return false;
    }
    value = text == "1";
    return true;
}

bool parseDispatch(const std::string& text, DispatchConfig& dispatch) {
    if (text == "inline" || text == "thread" || text == "per-raise") {
        dispatch.mode = text == "inline"   ? DispatchMode::inlineCall
                        : text == "thread" ? DispatchMode::apiThread
                                           : DispatchMode::perRaise;
        return true;
    }
    if (text.rfind("pool:", 0) == 0) {
        dispatch.mode = DispatchMode::pool;
        return parseInt(text.substr(5), dispatch.threads) && dispatch.threads >= 1 && dispatch.threads <= 64;
    }
    return false;
}

bool parseProbe(const std::string& text, LuskoSimOptions& options) {
    if (text == "none") {
        options.probeName.reset();
        return true;
    }
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    const std::string mm = text.substr(colon + 1);
    float diameter = 0.0f;
    const auto [end, error] = std::from_chars(mm.data(), mm.data() + mm.size(), diameter);
    if (error != std::errc() || end != mm.data() + mm.size() || !std::isfinite(diameter)) {
        return false;
    }
    options.probeName = text.substr(0, colon);
    options.probeDiameterMm = diameter;
    return true;
}

// Five names split at the first four commas; the STL path may hold more.
bool parseNames(const std::string& text, std::vector<std::string>& names) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() < 4) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            return false;
        }
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    parts.push_back(text.substr(start));
    names = parts;
    return true;
}

} // namespace

bool ParseLuskoSimOptions(int argc, char** argv, LuskoSimOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        bool ok = true;
        if (arg == "--names" && hasValue) {
            ok = parseNames(argv[++i], options.names);
        } else if (arg == "--cloud" && hasValue) {
            ok = parseFlag(argv[++i], options.sendCloud);
        } else if (arg == "--stl" && hasValue) {
            ok = parseFlag(argv[++i], options.sendStl);
        } else if (arg == "--length-unit" && hasValue) {
            const std::string value = argv[++i];
            options.lengthUnit = value == "none" ? std::nullopt : std::optional<std::string>(value);
        } else if (arg == "--probe" && hasValue) {
            ok = parseProbe(argv[++i], options);
        } else if (arg == "--dispatch" && hasValue) {
            ok = parseDispatch(argv[++i], options.dispatch);
        } else if (arg == "--logon-dialog") {
            options.logonDialog = true;
        } else if (arg == "--collection" && hasValue) {
            const std::string value = argv[++i];
            const std::size_t colon = value.find(':');
            std::vector<std::string> groups;
            for (std::size_t at = colon; at != std::string::npos && at < value.size();) {
                const std::size_t comma = value.find(',', at + 1);
                groups.push_back(
                    value.substr(at + 1, comma == std::string::npos ? std::string::npos : comma - at - 1));
                at = comma;
            }
            options.collections.emplace_back(value.substr(0, colon), groups);
        } else if (arg == "--points") {
            options.points = true;
        } else if (i == argc - 1 && (arg == "-" || arg.rfind("--", 0) != 0)) {
            options.script = arg;
        } else {
            ok = false;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

} // namespace tvx::sim

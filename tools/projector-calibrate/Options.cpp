#include "tools/projector-calibrate/Options.h"

#include "tools/projector-calibrate/AnglesFile.h"

#include <cmath>
#include <string_view>

namespace CalibrateTool {
namespace {

// fit takes show's options.
enum Command : unsigned { kSynth = 1, kShow = 2, kBoth = 3 };

// Comma-separated finite numbers, exactly count of them.
template <std::size_t N> std::optional<std::array<double, N>> ParseList(std::string_view text) {
    std::array<double, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        const std::size_t comma = text.find(',');
        if ((comma == std::string_view::npos) != (i + 1 == N)) {
            return std::nullopt;
        }
        const std::optional<double> value = ParseNumber(text.substr(0, comma));
        if (!value || !std::isfinite(*value)) {
            return std::nullopt;
        }
        values[i] = *value;
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return values;
}

bool ParseUnsigned(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.size() > 19) {
        return false;
    }
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

// Applies one option's value; false when the value is bad.
using Setter = bool (*)(Options&, std::string_view);

template <std::optional<Triple> Options::*Member> bool SetTriple(Options& options, std::string_view text) {
    options.*Member = ParseList<3>(text);
    return (options.*Member).has_value();
}

template <std::string Options::*Member> bool SetText(Options& options, std::string_view text) {
    options.*Member = std::string(text);
    return !text.empty();
}

struct OptionRule {
    const char* name;
    unsigned commands;
    Setter set;
};

const OptionRule kRules[] = {
    {"--targets", kBoth, SetText<&Options::targets>},
    {"--format", kBoth,
     [](Options& o, std::string_view t) {
         o.format = t == "0" ? 0u : 1u;
         return t == "0" || t == "1";
     }},
    {"--angles-deg", kBoth, SetTriple<&Options::anglesDeg>},
    {"--translation", kBoth, SetTriple<&Options::translation>},
    {"--scaling", kSynth,
     [](Options& o, std::string_view t) {
         const auto values = ParseList<2>(t);
         o.scaling = values.value_or(o.scaling);
         return values.has_value();
     }},
    {"--noise", kSynth,
     [](Options& o, std::string_view t) {
         const std::optional<double> value = ParseNumber(t);
         o.noise = value.value_or(0.0);
         return value && std::isfinite(*value) && *value >= 0.0;
     }},
    {"--seed", kSynth, [](Options& o, std::string_view t) { return ParseUnsigned(t, o.seed); }},
    {"--max-angle", kShow,
     [](Options& o, std::string_view t) {
         const std::optional<double> value = ParseNumber(t);
         o.maxAngle = value.value_or(0.0);
         return value && *value > 0.0 && *value <= 90.0;
     }},
    {"--calibration-ini", kShow, SetText<&Options::calibrationIni>},
    {"--area-start", kShow, SetTriple<&Options::areaStart>},
    {"--area-length", kShow, SetTriple<&Options::areaLength>},
    {"--angles", kShow, SetText<&Options::angles>},
    {"--clip", kShow,
     [](Options& o, std::string_view t) {
         const auto values = ParseList<6>(t);
         if (values) {
             o.clips.push_back(*values);
         }
         return values.has_value();
     }},
    {"--save-ini", kShow, SetText<&Options::saveIni>},
    {"--save-object", kShow, SetText<&Options::saveObject>},
    {"--save-list", kShow, SetText<&Options::saveList>},
    {"--svg", kShow, SetText<&Options::svg>},
};

} // namespace

std::optional<Options> ParseOptions(std::span<const char* const> arguments, std::string& error) {
    Options options;
    if (arguments.empty()) {
        error = "usage: projector-calibrate synth|show|fit --targets FILE [options]";
        return std::nullopt;
    }
    options.command = arguments[0];
    const unsigned command = options.command == "synth"                              ? kSynth
                             : options.command == "show" || options.command == "fit" ? kShow
                                                                                     : 0u;
    if (command == 0) {
        error = "unknown command \"" + options.command + "\" (synth, show or fit)";
        return std::nullopt;
    }
    for (std::size_t i = 1; i < arguments.size(); i += 2) {
        const std::string_view name = arguments[i];
        const OptionRule* rule = nullptr;
        for (const OptionRule& candidate : kRules) {
            if (name == candidate.name && (candidate.commands & command) != 0) {
                rule = &candidate;
            }
        }
        if (rule == nullptr) {
            error = "unknown option " + std::string(name) + " for " + options.command;
            return std::nullopt;
        }
        if (i + 1 >= arguments.size() || !rule->set(options, arguments[i + 1])) {
            error = "bad or missing value for " + std::string(name);
            return std::nullopt;
        }
    }
    if (options.targets.empty()) {
        error = "--targets FILE is required";
        return std::nullopt;
    }
    return options;
}

} // namespace CalibrateTool

#include "tools/kelvo-dump/Options.h"

#include <charconv>

namespace KelvoDump {

const char* const kUsage =
    "usage: kelvo-dump [--record CLASS] [--no-image-obs] [--locale NAME] [--save OUT] [--summary]\n"
    "                  (FILE | - | --generate C,S,I,O[,K,P] [--seed N])\n"
    "       kelvo-dump --compare [--record CLASS] [--locale NAME] A B\n";

namespace {

// Generated projects stay within this many records, so that a typing slip cannot exhaust memory.
constexpr std::uint64_t kMaxGeneratedRecords = 50'000'000;

template <typename T> T Number(std::string_view text, const char* what) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw UsageError(std::string("bad ") + what + " \"" + std::string(text) + "\"");
    }
    return value;
}

ProjectShape Shape(const std::string& text) {
    std::vector<std::uint32_t> counts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        counts.push_back(Number<std::uint32_t>(std::string_view(text).substr(start, comma - start), "count"));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    if (counts.size() != 4 && counts.size() != 6) {
        throw UsageError("--generate takes C,S,I,O or C,S,I,O,K,P");
    }
    counts.resize(6, 0);
    const ProjectShape shape{counts[0], counts[1], counts[2], counts[3], counts[4], counts[5]};
    const std::uint64_t records =
        std::uint64_t{shape.cameras} * shape.stations * (std::uint64_t{shape.imagePoints} + 1) +
        shape.objectPoints + std::uint64_t{shape.clouds} * shape.cloudPoints;
    if (shape.cameras > kMaxGeneratedRecords || shape.stations > kMaxGeneratedRecords ||
        shape.clouds > kMaxGeneratedRecords || records > kMaxGeneratedRecords) {
        throw UsageError("--generate asks for more than 50,000,000 records");
    }
    return shape;
}

} // namespace

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 == args.size()) {
                throw UsageError(arg + " needs a value");
            }
            return args[++i];
        };
        if (arg == "--record") {
            options.recordClass = value();
        } else if (arg == "--no-image-obs") {
            options.imageObs = false;
        } else if (arg == "--locale") {
            options.locale = value();
        } else if (arg == "--save") {
            options.savePath = value();
        } else if (arg == "--summary") {
            options.summary = true;
        } else if (arg == "--compare") {
            options.compare = true;
        } else if (arg == "--generate") {
            options.generate = Shape(value());
        } else if (arg == "--seed") {
            options.seed = Number<std::uint64_t>(value(), "seed");
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option " + arg);
        } else {
            options.inputs.push_back(arg);
        }
    }
    const std::size_t wanted = options.compare ? 2 : (options.generate ? 0 : 1);
    if (options.inputs.size() != wanted) {
        throw UsageError(options.compare ? "--compare takes two files" : "one input: FILE, - or --generate");
    }
    if (options.compare &&
        (options.generate || options.summary || !options.savePath.empty() || !options.imageObs)) {
        throw UsageError("--compare takes only --record and --locale");
    }
    if (options.generate && options.recordClass != "GPhotogrammetryProject") {
        throw UsageError("--generate makes a GPhotogrammetryProject");
    }
    return options;
}

} // namespace KelvoDump

/*
 * Declares the command line of kelvo-dump and checks it in two stages. AddOptions ties each option
 * to a field of Options and lets the parser refuse bad values and options that exclude each other.
 * CheckOptions then looks at the values together and must run after parsing, since it relies on
 * the record class having passed its check.
 */
#include "tools/kelvo-dump/Options.h"

#include "tools/kelvo-dump/RecordClasses.h"

#include <charconv>
#include <string_view>

namespace KelvoDump {
namespace {

// Generated projects stay within this many records, so that a typing slip cannot exhaust memory.
constexpr std::uint64_t kMaxGeneratedRecords = 50'000'000;

// A decimal whole number that fits T, one of a list (the command line checks single whole-number
// options itself).
template <typename T> T WholeNumber(std::string_view text, const char* option) {
    // from_chars skips no blanks and takes no plus sign, and it reports a value too large for T as
    // an error. Comparing end with the end of the text refuses trailing characters, such as "12x".
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        std::string fault = "bad number \"";
        fault.append(text).append("\"");
        throw CLI::ValidationError(option, fault);
    }
    return value;
}

// "C,S,I,O" or "C,S,I,O,K,P".
ProjectShape Shape(const std::string& text) {
    std::vector<std::uint32_t> counts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // Without a further comma the length is still larger than what is left, and substr cuts it
        // to the end. A trailing comma, as in "1,2,3,", leaves an empty last piece, which
        // WholeNumber refuses.
        counts.push_back(
            WholeNumber<std::uint32_t>(std::string_view(text).substr(start, comma - start), "--generate"));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    if (counts.size() != 4 && counts.size() != 6) {
        throw CLI::ValidationError("--generate", "takes C,S,I,O or C,S,I,O,K,P");
    }
    // With four counts K and P become 0, which means no clouds.
    counts.resize(6, 0);
    const ProjectShape shape{counts[0], counts[1], counts[2], counts[3], counts[4], counts[5]};
    // The + 1 counts the station itself beside its image points: 2,3,10,50 gives 2 * 3 * 11 + 50 =
    // 116 records.
    const std::uint64_t records =
        std::uint64_t{shape.cameras} * shape.stations * (std::uint64_t{shape.imagePoints} + 1) +
        shape.objectPoints + std::uint64_t{shape.clouds} * shape.cloudPoints;
    // A zero factor makes a product 0, so 60000000,0,0,0 counts no records and is refused by the
    // limit on cameras alone.
    if (shape.cameras > kMaxGeneratedRecords || shape.stations > kMaxGeneratedRecords ||
        shape.clouds > kMaxGeneratedRecords || records > kMaxGeneratedRecords) {
        throw CLI::ValidationError("--generate", "asks for more than 50,000,000 records");
    }
    return shape;
}

} // namespace

// The app keeps references to options and fills them while parsing, so options must outlive the
// parse.
void AddOptions(CLI::App& app, Options& options) {
    app.add_option("--record", options.recordClass, "the class of the record the file holds")
        ->check(CLI::Validator(
            [](const std::string& name) {
                // For the parser an empty string means the name is accepted; other text is the
                // error message.
                return FindRecordClass(name) != nullptr ? std::string() : "unknown record class " + name;
            },
            "CLASS"));
    app.add_flag_callback(
        "--no-image-obs", [&options] { options.imageObs = false; },
        "store the projects' stations without image observations");
    app.add_option("--locale", options.locale, "the locale to run in (default: the classic one)");
    CLI::Option* save = app.add_option("--save", options.savePath, "write the stored tree to this file too");
    CLI::Option* summary =
        app.add_flag("--summary", options.summary, "print one summary line instead of the tree");
    // Shape runs during the parse, so a malformed list is reported like other bad option values.
    CLI::Option* generate = app.add_option_function<std::string>(
        "--generate", [&options](const std::string& text) { options.generate = Shape(text); },
        "make a project of C cameras x S stations x I image points, O object points and K clouds of P "
        "points");
    generate->type_name("C,S,I,O[,K,P]");
    app.add_option("--seed", options.seed, "the seed of the generated numbers")->needs(generate);
    app.add_flag("--compare", options.compare, "print the comparison of the records of two files")
        ->excludes(generate)
        ->excludes(save)
        ->excludes(summary)
        ->excludes("--no-image-obs");
    app.add_option("file", options.inputs,
                   "the record's file in archive lines, - for standard input; two with "
                   "--compare")
        ->excludes(generate);
}

void CheckOptions(const Options& options) {
    // Two files with --compare, none with --generate, otherwise one.
    const std::size_t wanted = options.compare ? 2 : (options.generate ? 0 : 1);
    if (options.inputs.size() != wanted) {
        throw tvx::cli::UsageError(options.compare ? "--compare takes two files"
                                                   : "one input: FILE, - or --generate");
    }
    // FindRecordClass gives null for an unknown name. The pointer is used unchecked because the
    // validator of --record lets only known names through and the default name is in the table.
    if (options.compare && FindRecordClass(options.recordClass)->compare == nullptr) {
        throw tvx::cli::UsageError(options.recordClass + " has no comparison");
    }
    if (options.generate && options.recordClass != "GPhotogrammetryProject") {
        throw tvx::cli::UsageError("--generate makes a GPhotogrammetryProject");
    }
}

} // namespace KelvoDump

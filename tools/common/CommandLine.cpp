#include "tools/common/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace tvx::cli {

void Describe(CLI::App& app, const std::string& purpose, const std::string& example) {
    app.description(purpose);
    app.footer("example: " + example);
    app.option_defaults()->always_capture_default();
    app.set_help_flag("-h,--help", "print this help and exit");
}

namespace {

// A whole number as a person writes it: decimal digits, a minus for a signed type, within 64 bits.
// CLI11 alone reads "0x10" and "010" (octal), turns -1 into the largest unsigned value and caps
// what is too large.
std::string WholeNumberFault(const std::string& text, bool isSigned) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const bool negative = isSigned && first != last && *first == '-';
    const char* digits = negative ? first + 1 : first;
    const bool decimal =
        digits != last && std::all_of(digits, last, [](char c) { return c >= '0' && c <= '9'; });
    if (!decimal || (last - digits > 1 && *digits == '0')) {
        return "\"" + text + "\" is not a " + (isSigned ? "whole number" : "whole number of 0 or more");
    }
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    const std::from_chars_result read =
        isSigned ? std::from_chars(first, last, signedValue) : std::from_chars(first, last, unsignedValue);
    if (read.ec != std::errc()) {
        return text + " is out of range";
    }
    return {};
}

// Gives every whole-number option of the app and its commands the check above.
void CheckWholeNumbers(CLI::App& app) {
    for (CLI::Option* option : app.get_options()) {
        const std::string type = option->get_type_name();
        if (type == "INT" || type == "UINT") {
            const bool isSigned = type == "INT";
            option->check(
                CLI::Validator([isSigned](std::string& text) { return WholeNumberFault(text, isSigned); }, "",
                               "whole number"));
        }
    }
    for (CLI::App* command : app.get_subcommands({})) {
        CheckWholeNumbers(*command);
    }
}

} // namespace

int Run(CLI::App& app, int argc, char** argv, const std::function<int()>& body) {
    const std::string name = app.get_name();
    try {
        CheckWholeNumbers(app);
        app.parse(argc, argv);
        return body ? body() : kDone;
    } catch (const CLI::Success&) {
        // --help, on the app or on one of its commands (help() shows the command's).
        std::string help = app.help();
        if (!help.ends_with('\n')) {
            help += '\n';
        }
        std::cout << help;
        return kDone;
    } catch (const CLI::RequiredError& error) {
        // A word that is no command leaves the app without one: name the word rather than the lack.
        const std::vector<std::string> rest = app.remaining();
        std::string said = error.what();
        if (!app.get_subcommands({}).empty()) {
            if (rest.empty()) {
                said = "a command is needed";
            } else {
                said =
                    (rest.front().starts_with('-') ? "unknown option " : "unknown command ") + rest.front();
            }
        }
        std::cerr << name << ": " << said << "\nsee " << name << " --help\n";
        return kWrongUsage;
    } catch (const CLI::ParseError& error) {
        std::cerr << name << ": " << error.what() << "\nsee " << name << " --help\n";
        return kWrongUsage;
    } catch (const UsageError& error) {
        std::cerr << name << ": " << error.what() << "\nsee " << name << " --help\n";
        return kWrongUsage;
    } catch (const std::exception& error) {
        std::cerr << name << ": " << error.what() << '\n';
        return kFailed;
    }
}

double ParseNumber(std::string_view text) {
    const std::string copy(text);
    if (copy.empty()) {
        throw std::invalid_argument("an empty text is not a number");
    }
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // strtod skips leading blanks and reads words such as "nan" and "inf"; a number here is plain.
    const bool plain = copy.find_first_not_of("0123456789+-.eE") == std::string::npos;
    if (!plain || end != copy.c_str() + copy.size()) {
        throw std::invalid_argument("\"" + copy + "\" is not a number");
    }
    if (!std::isfinite(value)) {
        throw std::invalid_argument(copy + " is out of range");
    }
    return value;
}

std::vector<double> ParseNumbers(std::string_view text, std::size_t count) {
    std::vector<double> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        numbers.push_back(ParseNumber(text.substr(start, comma - start)));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    if (count != 0 && numbers.size() != count) {
        throw std::invalid_argument("needs " + std::to_string(count) + " numbers separated by commas, got " +
                                    std::to_string(numbers.size()));
    }
    return numbers;
}

const CLI::Validator& FiniteNumber() {
    static const CLI::Validator validator(
        [](std::string& text) -> std::string {
            try {
                ParseNumber(text);
                return {};
            } catch (const std::invalid_argument& error) {
                return error.what();
            }
        },
        "", "finite number");
    return validator;
}

CLI::Option* AddNumbers(CLI::App& app, const std::string& name, std::vector<double>& into, std::size_t count,
                        const std::string& description) {
    CLI::Option* option = app.add_option_function<std::string>(
        name, [&into, count](const std::string& text) { into = ParseNumbers(text, count); }, description);
    option->check(CLI::Validator(
        [count](std::string& text) -> std::string {
            try {
                ParseNumbers(text, count);
                return {};
            } catch (const std::invalid_argument& error) {
                return error.what();
            }
        },
        "", ""));
    option->type_name(count == 1 ? "NUMBER" : "N,N,...");
    return option;
}

void PrintLine(const tvx::JsonObject& record) {
    std::puts(record.close().c_str());
    std::fflush(stdout);
}

} // namespace tvx::cli

#include "tools/common/CommandLine.h"

#include <algorithm>
#include <cctype>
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
void readWholeNumber(const std::string& text, bool isSigned) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const char* digits = isSigned && first != last && *first == '-' ? first + 1 : first;
    const bool decimal =
        digits != last && std::all_of(digits, last, [](char c) { return c >= '0' && c <= '9'; });
    if (!decimal || (last - digits > 1 && *digits == '0')) {
        throw std::invalid_argument("\"" + text + "\" is not a " +
                                    (isSigned ? "whole number" : "whole number of 0 or more"));
    }
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    const std::from_chars_result read =
        isSigned ? std::from_chars(first, last, signedValue) : std::from_chars(first, last, unsignedValue);
    if (read.ec != std::errc()) {
        throw std::invalid_argument(text + " is out of range");
    }
}

// An argument a person means as an option: "--" and a name, or "-" and a letter ("-5" and "-" are
// values).
bool looksLikeOption(const std::string& text) {
    return (text.size() > 2 && text.starts_with("--")) ||
           (text.size() > 1 && text[0] == '-' && std::isalpha(static_cast<unsigned char>(text[1])) != 0);
}

// Checks of the values of every option, of the app and of its commands. CLI11 gives an option the
// argument after it as its value even when that argument is an option ("--out --links" would write
// a file named "--links"): an option that takes a value refuses one that looks like an option. And
// whole-number options take plain decimals only.
void checkValues(CLI::App& app) {
    for (CLI::Option* option : app.get_options()) {
        if (!option->get_positional() && option->get_items_expected_max() > 0) {
            option->check(ReadableBy([](const std::string& text) {
                if (looksLikeOption(text)) {
                    throw std::invalid_argument(text + " is an option, not a value");
                }
            }));
        }
        const std::string type = option->get_type_name();
        if (type == "INT" || type == "UINT") {
            option->check(ReadableBy(
                [isSigned = type == "INT"](const std::string& text) { readWholeNumber(text, isSigned); }));
        }
    }
    for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
        checkValues(*command);
    }
}

// What was wrong with the command line, naming the argument. CLI11 checks what is required before
// what is left over, and names neither the word that is no command nor the option it does not know:
// an argument nobody took is the wrong one, rather than the lack it caused.
std::string wrongUsage(CLI::App& app, const CLI::ParseError& error) {
    if (dynamic_cast<const CLI::RequiredError*>(&error) == nullptr &&
        dynamic_cast<const CLI::ExtrasError*>(&error) == nullptr) {
        return error.what();
    }
    const std::vector<std::string> rest = app.remaining(true);
    const bool commandless =
        !app.get_subcommands([](CLI::App*) { return true; }).empty() && app.get_subcommands().empty();
    if (!rest.empty()) {
        return (looksLikeOption(rest.front()) ? "unknown option "
                : commandless                 ? "unknown command "
                                              : "unexpected argument ") +
               rest.front();
    }
    return commandless ? "a command is needed" : error.what();
}

} // namespace

int Run(CLI::App& app, int argc, char** argv, const std::function<int()>& body) {
    const std::string name = app.get_name();
    checkValues(app);
    try {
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
    } catch (const CLI::ParseError& error) {
        std::cerr << name << ": " << wrongUsage(app, error) << "\nsee " << name << " --help\n";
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
    static const CLI::Validator validator =
        ReadableBy([](const std::string& text) { ParseNumber(text); }).name("finite number");
    return validator;
}

CLI::Validator ReadableBy(std::function<void(const std::string&)> read) {
    return CLI::Validator(
        [read = std::move(read)](std::string& text) -> std::string {
            try {
                read(text);
                return {};
            } catch (const std::invalid_argument& error) {
                return error.what();
            }
        },
        "", "");
}

namespace {

// Refuses an argument that is not `count` comma-separated finite numbers.
CLI::Validator numbersCheck(std::size_t count) {
    return ReadableBy([count](const std::string& text) { ParseNumbers(text, count); });
}

const char* numbersTypeName(std::size_t count) {
    return count == 1 ? "NUMBER" : "N,N,...";
}

} // namespace

CLI::Option* AddNumbers(CLI::App& app, const std::string& name, std::vector<double>& into, std::size_t count,
                        const std::string& description) {
    CLI::Option* option = app.add_option_function<std::string>(
        name, [&into, count](const std::string& text) { into = ParseNumbers(text, count); }, description);
    option->check(numbersCheck(count));
    option->type_name(numbersTypeName(count));
    return option;
}

CLI::Option* AddNumberLists(CLI::App& app, const std::string& name, std::vector<std::vector<double>>& into,
                            std::size_t count, const std::string& description) {
    CLI::Option* option = app.add_option_function<std::vector<std::string>>(
        name,
        [&into, count](const std::vector<std::string>& texts) {
            into.clear();
            for (const std::string& text : texts) {
                into.push_back(ParseNumbers(text, count));
            }
        },
        description);
    option->allow_extra_args(false);
    option->check(numbersCheck(count));
    option->type_name(numbersTypeName(count));
    return option;
}

void PrintLine(const tvx::JsonObject& record) {
    std::puts(record.close().c_str());
    std::fflush(stdout);
}

} // namespace tvx::cli

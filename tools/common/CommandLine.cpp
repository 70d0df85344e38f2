#include "tools/common/CommandLine.h"

#include <cctype>
#include <cmath>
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

// An argument a person means as an option: "--" and a name, or "-" and a letter ("-5" and "-" are
// values).
bool looksLikeOption(const std::string& text) {
    return (text.size() > 2 && text.starts_with("--")) ||
           (text.size() > 1 && text[0] == '-' && std::isalpha(static_cast<unsigned char>(text[1])) != 0);
}

// CLI11 gives an option the argument after it as its value even when that argument is an option
// ("--out --links" would write a file named "--links"); every option that takes a value, of the
// app and of its commands, refuses one that looks like an option.
void refuseOptionsAsValues(CLI::App& app) {
    for (CLI::Option* option : app.get_options()) {
        if (!option->get_positional() && option->get_items_expected_max() > 0) {
            option->check(ReadableBy([](const std::string& text) {
                if (looksLikeOption(text)) {
                    throw std::invalid_argument(text + " is an option, not a value");
                }
            }));
        }
    }
    for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
        refuseOptionsAsValues(*command);
    }
}

} // namespace

int Run(CLI::App& app, int argc, char** argv, const std::function<int()>& body) {
    const std::string name = app.get_name();
    refuseOptionsAsValues(app);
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

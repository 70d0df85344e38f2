// The command line of every tool and simulator, on CLI11.
//
// --help and -h print the tool's purpose, its commands and options with their defaults and one
// example, and exit 0. A wrong argument gives one line on standard error naming it, then
// "see TOOL --help", and exit 2. A failure while the tool runs gives "TOOL: reason" and exit 1.
// Numbers are strict: finite ("nan", "inf" and values beyond a double are refused), and, where an
// option takes several in one argument ("X,Y,Z"), as many as it needs. Whole-number options take
// plain decimals only, within their type (Run checks them all: no "0x10", no -1 for a count).
#pragma once

#include "platform/json/JsonObject.h"

#include <CLI/CLI.hpp>

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tvx::cli {

enum Exit : int { kDone = 0, kFailed = 1, kWrongUsage = 2 };

// A wrong use that shows only after the options are read (options that exclude each other, a value
// that does not fit the file given). Run turns it into exit 2 like a parse error.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Gives the app its purpose and an example that works on the shipped samples, shown by --help, and
// makes every option show its default.
void Describe(CLI::App& app, const std::string& purpose, const std::string& example);

// Parses the command line and then calls body (which may be empty when subcommand callbacks do the
// work); gives the exit status as above. Exceptions of the subcommand callbacks are handled alike.
// An option's value never looks like an option ("--out --links", "--out -h" are wrong usage).
int Run(CLI::App& app, int argc, char** argv, const std::function<int()>& body = {});

// A finite number, or std::invalid_argument saying what was wrong with the text.
double ParseNumber(std::string_view text);
// Comma-separated finite numbers; `count` of them, or one or more when count is 0.
std::vector<double> ParseNumbers(std::string_view text, std::size_t count);

// Refuses what is not a finite number (CLI11 alone reads "nan", "inf" and "1e400").
const CLI::Validator& FiniteNumber();

// Refuses an argument that `read` (the tool's own reading of such a value) throws
// std::invalid_argument on, with its message.
CLI::Validator ReadableBy(std::function<void(const std::string&)> read);

// An option that takes `count` comma-separated finite numbers in one argument (one or more when
// count is 0), such as --base X,Y,Z,RX,RY,RZ; each use replaces the numbers.
CLI::Option* AddNumbers(CLI::App& app, const std::string& name, std::vector<double>& into, std::size_t count,
                        const std::string& description);
// The same, repeatable: each use adds its numbers as one more list, in order (--joints 0,0,0
// --joints 10,20,30).
CLI::Option* AddNumberLists(CLI::App& app, const std::string& name, std::vector<std::vector<double>>& into,
                            std::size_t count, const std::string& description);

// Writes one JSON object as one line of standard output (JSON Lines), flushed so that a reader of
// a pipe sees each record when it happens.
void PrintLine(const tvx::JsonObject& record);

} // namespace tvx::cli

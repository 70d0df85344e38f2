/*
 * Turns a parsing function into a CLI11 check: the text is parsed, an empty string accepts it, and
 * the message of a std::invalid_argument refuses it.
 */
#include "tools/robot/ValueChecks.h"

#include "tools/common/CommandLine.h"

#include <stdexcept>

namespace RobotTool {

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

CLI::Validator NumberList(std::size_t count) {
    // The parsed numbers are dropped; only whether parsing throws counts here.
    return ReadableBy([count](const std::string& text) { tvx::cli::ParseNumbers(text, count); });
}

} // namespace RobotTool

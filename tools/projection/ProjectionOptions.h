// The projection tool's command line. Inputs and settings may be given any number of times and act
// in command-line order: each setting holds for the inputs after it, and those after the last input
// are the starting values of every setting, so that they reach the inputs before them too.
#pragma once

#include "tools/projection/ProjectionCommand.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ProjectionTool {

class ProjectionOptions {
public:
    // Adds the inputs, settings and outputs to the tool's command line; the options refer to this
    // object, which must outlive the parse.
    explicit ProjectionOptions(CLI::App& app);

    // After the parse: the command the options ask for.
    Command Read(const CLI::App& app) const;

    // What one use of an option that acts in order does: add an input, or change the settings.
    struct Step {
        std::optional<Input> input;
        std::function<void(Settings&)> change;
    };
    using StepOf = std::function<Step(const std::string& value)>;

private:
    // An option that may be given any number of times and acts where it stands.
    CLI::Option* AddInOrder(CLI::Option* option, StepOf step);
    void AddInputs(CLI::App& app);
    void AddSettings(CLI::App& app);
    // An input of numbers, as many as one of the counts.
    void AddNumbersInput(CLI::App& app, const std::string& name, Op op,
                         const std::vector<std::size_t>& counts, const std::string& description);
    void AddFlagInput(CLI::App& app, const std::string& name, Op op, const std::string& description);
    // A setting of `count` numbers, handed to set.
    void AddNumbersSetting(CLI::App& app, const std::string& name, std::size_t count,
                           const std::string& description,
                           std::function<void(Settings&, const std::vector<double>&)> set);

    std::map<const CLI::Option*, StepOf> m_steps;
    std::string m_svg;
    std::string m_deviceSvg;
    bool m_trajectory = false;
    bool m_frames = false;
};

} // namespace ProjectionTool

// The --png DIR option of the dialog tools: a PNG picture of every shown dialog after each step,
// drawn on Qt's offscreen platform, so that no display is needed.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace tvx::cli {

class StepPictures {
public:
    // Adds --png DIR to the tool's options.
    void AddOption(CLI::App& app);
    // Whether --png was given.
    bool Wanted() const { return !m_folder.empty(); }
    // Before the tool makes any window: makes the folder and starts the drawing when --png was
    // given; false with the reason in error when it cannot.
    bool Start(std::string& error) const;
    // After a step: DIR/step-NNN-K.png for the K-th shown dialog (nothing without --png).
    void After(int step) const;

private:
    std::string m_folder;
};

} // namespace tvx::cli

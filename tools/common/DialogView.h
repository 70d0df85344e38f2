// How a dialog tool's run is seen: with --png DIR, a PNG picture of every shown dialog after each
// step, drawn on Qt's offscreen platform (no display needed); else on the display when one is
// wanted (platform/win32/Display.h), so that a person watches the scripted run.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace tvx::cli {

class DialogView {
public:
    // Adds --png DIR to the tool's options.
    void AddOption(CLI::App& app);
    // Whether --png was given.
    bool Wanted() const { return !m_folder.empty(); }
    // Before the tool makes any window: makes the folder and starts the drawing when --png was
    // given (false with the reason in error when it cannot), else starts the display when wanted.
    bool Start(std::string& error) const;
    // After a step: DIR/step-NNN-K.png for the K-th shown dialog (nothing without --png).
    void After(int step) const;

private:
    std::string m_folder;
};

} // namespace tvx::cli

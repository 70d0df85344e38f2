// How a dialog tool's run is seen: with --png DIR, a PNG picture of every shown dialog after each
// step, drawn on Qt's offscreen platform (no display needed); else on the display when one is
// wanted (platform/win32/Display.h), so that a person watches the scripted run.
#pragma once

#include "platform/win32/ProgramPictures.h"

#include <CLI/CLI.hpp>

#include <memory>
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
    // For a tool whose dialogs are those of a program it starts, in place of Start: with --png,
    // makes the folder and adds to `environment` what makes the program draw its dialogs when After
    // asks (false with the reason in error when it cannot); without it the program shows them on
    // the display when one is wanted. Call ProgramStarted once it runs.
    bool StartForProgram(ProgramPictures::Environment& environment, std::string& error);
    void ProgramStarted() const;
    // After a step: DIR/step-NNN-K.png for the K-th shown dialog (nothing without --png); when a
    // started program does not answer within 30 s, says so on standard error.
    void After(int step) const;

private:
    bool makeFolder(std::string& error) const;

    std::string m_folder;
    std::shared_ptr<ProgramPictures> m_program; // the started program's dialogs
};

} // namespace tvx::cli

/*
 * Turns the steps of a run into numbered pictures by one of two routes: After draws this process's
 * own windows, or, once StartForProgram has filled m_program, asks the started program for its
 * pictures. An empty m_folder means no pictures. Start or StartForProgram has to succeed before
 * the first After, since they make the folder it uses.
 */
#include "tools/common/DialogView.h"

#include "platform/win32/Display.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tvx::cli {

void DialogView::AddOption(CLI::App& app) {
    app.add_option("--png", m_folder, "write a PNG picture of every shown dialog after each step into DIR")
        ->type_name("DIR");
}

bool DialogView::makeFolder(std::string& error) const {
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    // create_directories also returns false for a folder that already exists, so only ec tells a
    // failure.
    if (ec) {
        error = "cannot make " + m_folder + ": " + ec.message();
        return false;
    }
    return true;
}

bool DialogView::Start(std::string& error) const {
    if (m_folder.empty()) {
        StartDisplay();
        return true;
    }
    if (!makeFolder(error)) {
        return false;
    }
    if (!StartPictures()) {
        error = "cannot draw pictures of the dialogs (see above)";
        return false;
    }
    return true;
}

bool DialogView::StartForProgram(ProgramPictures::Environment& environment, std::string& error) {
    if (m_folder.empty()) {
        return true;
    }
    if (!makeFolder(error)) {
        return false;
    }
    // An absolute path stays right even if the program runs in another folder.
    m_program = ProgramPictures::Open(std::filesystem::absolute(m_folder).string(), environment, error);
    return m_program != nullptr;
}

void DialogView::ProgramStarted() const {
    if (m_program != nullptr) {
        m_program->ProgramStarted();
    }
}

void DialogView::After(int step) const {
    if (m_folder.empty()) {
        return;
    }
    char stem[32];
    std::snprintf(stem, sizeof stem, "step-%03d", step);
    if (m_program == nullptr) {
        WriteWindowPictures(m_folder, stem);
        return;
    }
    constexpr int kAnswerWithinMs = 30000;
    std::string error;
    // A refusal with an empty error is passed over in silence.
    if (!m_program->Ask(stem, kAnswerWithinMs, error) && !error.empty()) {
        std::fprintf(stderr, "png: no pictures after step %d: %s\n", step, error.c_str());
    }
}

} // namespace tvx::cli

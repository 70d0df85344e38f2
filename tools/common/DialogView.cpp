#include "tools/common/DialogView.h"

#include "platform/win32/Display.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

// Fontconfig, which draws the dialogs' text, and D-Bus, which Qt asks about the desktop, keep some
// memory to the end of the process: no leak of the tool's when it runs under LeakSanitizer, so
// neither reported nor listed.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

namespace tvx::cli {

void DialogView::AddOption(CLI::App& app) {
    app.add_option("--png", m_folder, "write a PNG picture of every shown dialog after each step into DIR")
        ->type_name("DIR");
}

bool DialogView::Start(std::string& error) const {
    if (m_folder.empty()) {
        StartDisplay();
        return true;
    }
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    if (ec) {
        error = "cannot make " + m_folder + ": " + ec.message();
        return false;
    }
    if (!StartPictures()) {
        error = "cannot draw pictures of the dialogs (see above)";
        return false;
    }
    return true;
}

void DialogView::After(int step) const {
    if (!m_folder.empty()) {
        char stem[32];
        std::snprintf(stem, sizeof stem, "step-%03d", step);
        WriteWindowPictures(m_folder, stem);
    }
}

} // namespace tvx::cli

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

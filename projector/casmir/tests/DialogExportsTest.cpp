#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/ModalDriver.h"
#include "projector/casmir/Exports.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

std::string WindowText(HWND window) {
    WCHAR text[256] = {};
    GetWindowTextW(window, text, 256);
    return tvx::Utf16ToUtf8(text);
}

struct DialogCase {
    const char* english;
    const char* german;
    std::function<INT_PTR(LANGID)> run;
};

TEST(DialogExportsTest, EachDialogOpensInBothLanguagesAndEndsAsChosen) {
    const DialogCase cases[] = {
        {"Calibration object", "Kalibrierobjekt",
         [](LANGID l) { return CalibrationObjectPropertiesDialog(nullptr, l, nullptr); }},
        {"Reference plane", "Referenzebene",
         [](LANGID l) { return CalibrationObjectReferencePlaneDialog(nullptr, l, nullptr); }},
        {"Projection area", "Projektionsbereich",
         [](LANGID l) { return ProjectorCalibrationAreaDialog(nullptr, l, nullptr); }},
        {"Projector device calibration", "Projektorgerätekalibrierung",
         [](LANGID l) { return ProjectorCalibrationDialog(nullptr, l, nullptr); }},
        {"Calibration", "Kalibrierung",
         [](LANGID l) { return ProjectorCalibrationPropertiesDialog(nullptr, TRUE, l, nullptr); }},
        {"Projector device configuration", "Projektorgerätekonfiguration",
         [](LANGID l) { return ProjectorConfigurationDialog(nullptr, l, nullptr); }},
        {"Detect projector devices", "Suche Projektor-Geräte",
         [](LANGID l) { return ProjectorOpenDialog(nullptr, nullptr, 0, l, nullptr); }},
    };
    tvx::driver::ModalDriver driver;
    for (const DialogCase& c : cases) {
        for (const auto& [language, caption, button, end] :
             {std::tuple{LANGID{0}, c.english, IDOK, INT_PTR{1}},
              std::tuple{LANGID{7}, c.german, IDCANCEL, INT_PTR{0}}}) {
            std::string shown;
            driver.OnNext(static_cast<WORD>(button), [&](HWND dialog) { shown = WindowText(dialog); });
            EXPECT_EQ(c.run(language), end) << c.english;
            EXPECT_EQ(shown, caption);
        }
    }
    EXPECT_EQ(driver.ShownCount(), 14);
}

} // namespace

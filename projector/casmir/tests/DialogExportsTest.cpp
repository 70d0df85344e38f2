/*
 * Opens the seven dialog exports in English and in German and checks the caption shown and the
 * value returned. A table pairs the captions with a call to the export, and a modal driver stands
 * in for the user by pressing a button on the next dialog. The driver has to be armed before the
 * export is called, since the call does not return until the dialog has ended.
 */
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/ModalDriver.h"
#include "projector/calibration/CObject3D.h"
#include "projector/calibration/CalibrationPoints.h"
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
    // The perform dialog has no "OK": it ends only by closing or acceptance; without a projector the
    // configuration dialog ends with 0, and the open dialog has nothing to choose.
    bool closesOnOk = true;
};

TEST(DialogExportsTest, EachDialogOpensInBothLanguagesAndEndsAsChosen) {
    using namespace Quorix::Device::Projector;
    Calibration::CObject3D& object = *new Calibration::CObject3D(); // objects end through Release
    // Gives the object four targets named "P1" to "P4" at (0, 0), (100, 1), (200, 0) and (300, 1),
    // so they do not lie on one line.
    for (int i = 0; i < 4; ++i) {
        object.AddTarget((u"P" + std::u16string(1, static_cast<char16_t>(u'1' + i))).c_str(), 100.0 * i,
                         i % 2, 0.0);
    }
    ICalibration* calibration = Calibration::CreateCalibration(&object, nullptr, 41.4F);
    ASSERT_NE(calibration, nullptr);
    // The lambdas hold object and calibration by reference, so both may be released only after the
    // loop.
    const DialogCase cases[] = {
        {"Calibration object", "Kalibrierobjekt",
         [&](LANGID l) { return CalibrationObjectPropertiesDialog(&object, l, nullptr); }},
        {"Reference plane", "Referenzebene",
         [&](LANGID l) { return CalibrationObjectReferencePlaneDialog(&object, l, nullptr); }},
        {"Projection area", "Projektionsbereich",
         [&](LANGID l) { return ProjectorCalibrationAreaDialog(calibration, l, nullptr); }},
        {"Projector device calibration", "Projektorgerätekalibrierung",
         [](LANGID l) { return ProjectorCalibrationDialog(nullptr, l, nullptr); }, false},
        {"Calibration", "Kalibrierung",
         [&](LANGID l) { return ProjectorCalibrationPropertiesDialog(calibration, TRUE, l, nullptr); }},
        {"Projector device configuration", "Projektorgerätekonfiguration",
         [](LANGID l) { return ProjectorConfigurationDialog(nullptr, l, nullptr); }, false},
        {"Detect projector devices", "Suche Projektor-Geräte",
         [](LANGID l) { return ProjectorOpenDialog(nullptr, nullptr, 0, l, nullptr); }, false},
    };
    tvx::driver::ModalDriver driver;
    for (const DialogCase& c : cases) {
        // The first round uses language 0 and expects 1 after OK, or 0 after Cancel for the
        // dialogs that do not close on OK. The second uses language 7 and cancels, which must give
        // 0.
        for (const auto& [language, caption, button, end] :
             {std::tuple{LANGID{0}, c.english, c.closesOnOk ? IDOK : IDCANCEL, INT_PTR{c.closesOnOk ? 1 : 0}},
              std::tuple{LANGID{7}, c.german, IDCANCEL, INT_PTR{0}}}) {
            std::string shown;
            // The caption is read inside the callback because the window is gone once run returns.
            driver.OnNext(static_cast<WORD>(button), [&](HWND dialog) { shown = WindowText(dialog); });
            EXPECT_EQ(c.run(language), end) << c.english;
            EXPECT_EQ(shown, caption);
        }
    }
    // Seven dialogs in two languages. The count also shows that no call returned its 0 without
    // opening a dialog.
    EXPECT_EQ(driver.ShownCount(), 14);
    calibration->Release();
    object.Release();
}

} // namespace

// The filter's own dialog, with the program's resources.
#include "platform/brantel/Filters.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tvx::DialogDriver;

// Drives the dialog that Filters::Edit opens and compares the result with the filter's getters.
// The driver gets its steps before Edit is called, because Edit returns only when the dialog has
// closed and the steps have to run inside it. A refused value does not stop OK: the points type
// and its 7 are kept while the angle stays at its initial 12.
TEST(FilterDialog, OkTakesTheTypeAndTheValuesTheFilterAccepts) {
    Filters filters;
    DialogDriver driver(
        DialogDriver::FromSteps({DialogDriver::Line("click 4013"), DialogDriver::Line("type 4022 7"),
                                 DialogDriver::Line("type 4021 -3"), DialogDriver::Line("ok")}));
    EXPECT_EQ(filters.Edit(nullptr), IDOK);
    EXPECT_EQ(driver.Failures(), 0);
    EXPECT_EQ(filters.GetFilterDescription().str(), "Filter: 7 Pts.");
    EXPECT_EQ(filters.GetMinAngle(), 12.0); // a negative angle is refused
}

TEST(FilterDialog, CancelChangesNothing) {
    Filters filters;
    // The click makes a choice first, so that there is a change for Cancel to drop; 0 is the type
    // a new filter starts with.
    DialogDriver driver(
        DialogDriver::FromSteps({DialogDriver::Line("click 4014"), DialogDriver::Line("cancel")}));
    EXPECT_EQ(filters.Edit(nullptr), IDCANCEL);
    EXPECT_EQ(filters.GetFilterType(), 0);
}

// Numbers are shown in as few digits as read back, whole ones written out: 20, not "2e+01".
TEST(FilterDialog, NumbersAreShownAsAPersonWritesThem) {
    struct Case {
        double angle;
        const char* shown;
    };
    // Shortest digits alone would give 1e+02 for 100, while 1e20 keeps its exponent, so the
    // writing out of whole numbers has an upper limit.
    const Case kCases[] = {{20.0, "20"}, {100.0, "100"}, {12.5, "12.5"}, {0.25, "0.25"}, {1e20, "1e+20"}};
    for (const Case& c : kCases) {
        Filters filters;
        ASSERT_TRUE(filters.SetMinAngle(c.angle));
        std::string shown;
        // The look step runs while Edit is still open, so it fills shown by reference and the
        // comparison waits until Edit has returned.
        DialogDriver driver(
            DialogDriver::FromSteps({DialogDriver::Do("look",
                                                      [&shown](tvx::driver::PersonActions& dialog) {
                                                          WCHAR text[64] = {};
                                                          GetDlgItemTextW(dialog.Dialog(), 4021, text, 64);
                                                          shown = tvx::Utf16ToUtf8(text);
                                                          return std::string();
                                                      }),
                                     DialogDriver::Line("cancel")}));
        EXPECT_EQ(filters.Edit(nullptr), IDCANCEL);
        EXPECT_EQ(shown, c.shown) << c.angle;
    }
}

} // namespace

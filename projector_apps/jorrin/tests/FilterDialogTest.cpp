// The filter's own dialog, with the program's resources.
#include "platform/brantel/Filters.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogDriver.h"

#include <gtest/gtest.h>

namespace {

using tvx::DialogDriver;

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
    DialogDriver driver(
        DialogDriver::FromSteps({DialogDriver::Line("click 4014"), DialogDriver::Line("cancel")}));
    EXPECT_EQ(filters.Edit(nullptr), IDCANCEL);
    EXPECT_EQ(filters.GetFilterType(), 0);
}

} // namespace

// When the view starts: only when a display is wanted, and never at the price of the program when
// the display cannot be had.
#include "platform/win32/Display.h"
#include "testing/ScopedVariable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tvx::test::ScopedVariable;

// Two ways of wanting no display are tried. With "none" in TVX_DISPLAY the start is refused
// although DISPLAY names a screen; with TVX_DISPLAY unset, the missing DISPLAY and WAYLAND_DISPLAY
// decide it.
TEST(DisplayStart, NoDisplayWantedLoadsNothingAndSaysNothing) {
    struct Case {
        const char* tvxDisplay;
        const char* display;
    };
    for (const Case c : {Case{"none", ":0"}, Case{nullptr, nullptr}}) {
        ScopedVariable tvx("TVX_DISPLAY",
                           c.tvxDisplay != nullptr ? std::optional<std::string>(c.tvxDisplay) : std::nullopt);
        ScopedVariable x("DISPLAY",
                         c.display != nullptr ? std::optional<std::string>(c.display) : std::nullopt);
        // Cleared for both cases, since a Wayland session on the machine running the test could
        // otherwise count as a display.
        ScopedVariable wayland("WAYLAND_DISPLAY", std::nullopt);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(tvx::StartDisplay());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
}

TEST(DisplayStart, AnXDisplayThatDoesNotAnswerKeepsTheWindowsHeadlessAndSaysWhy) {
    ScopedVariable tvx("TVX_DISPLAY", std::nullopt);
    // Unset so that no platform that does without an X server, such as offscreen, is picked from
    // the environment.
    ScopedVariable platform("QT_QPA_PLATFORM", std::nullopt);
    ScopedVariable x("DISPLAY", ":987");
    ::testing::internal::CaptureStderr();
    // Coming back with false is part of the check: a QApplication that cannot reach its display
    // ends the process.
    EXPECT_FALSE(tvx::StartDisplay());
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "display: the X display \":987\" does not answer; the windows stay headless (TVX_DISPLAY=none)\n");
}

TEST(DisplayStart, APicturesChannelThatIsNoSocketIsNamedAndNotServed) {
    ScopedVariable tvx("TVX_DISPLAY", "none");
    // Descriptor 1 is standard output: open, but normally no socket.
    ScopedVariable channel("TVX_PICTURES_FD", "1");
    ScopedVariable folder("TVX_PICTURES_DIR", "/tmp");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(tvx::StartDisplay());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "pictures: TVX_PICTURES_FD=1 names no socket; no pictures are drawn\n");
}

} // namespace

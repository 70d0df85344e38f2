/*
 * Presses and releases virtual keys through SetKeyDown and checks what the key state functions and
 * the mouse flags report. The state is shared by the whole process, so the keys are released after
 * each test and between cases.
 */
#include "platform/win32/KeyboardState.h"
#include "platform/win32/WinUser.h"

#include <gtest/gtest.h>

namespace {

class KeyboardStateTest : public ::testing::Test {
protected:
    void TearDown() override { tvx::ReleaseAllKeys(); }
};

TEST_F(KeyboardStateTest, KeysHeldBetweenPressAndReleaseWithToggleAndSides) {
    EXPECT_EQ(GetKeyState(static_cast<int>(VK_CONTROL)), 0);
    EXPECT_FALSE(tvx::SetKeyDown(static_cast<int>(VK_CONTROL), true));
    EXPECT_TRUE(tvx::SetKeyDown(static_cast<int>(VK_CONTROL), true)); // a repeat does not toggle again
    // The high bit means held, the low bit toggled. As a signed short a held key is negative,
    // hence the comparisons with 0 below. SetKeyDown itself returns whether the key was down
    // before.
    EXPECT_EQ(static_cast<unsigned short>(GetKeyState(static_cast<int>(VK_CONTROL))), 0x8001u);
    EXPECT_LT(GetAsyncKeyState(static_cast<int>(VK_LCONTROL)), 0); // the common code holds the left key
    EXPECT_EQ(GetAsyncKeyState(static_cast<int>(VK_RCONTROL)), 0);
    EXPECT_TRUE(tvx::SetKeyDown(static_cast<int>(VK_CONTROL), false));
    EXPECT_EQ(GetKeyState(static_cast<int>(VK_CONTROL)), 1); // up, toggled once
    EXPECT_EQ(GetAsyncKeyState(static_cast<int>(VK_CONTROL)), 0);

    tvx::SetKeyDown(static_cast<int>(VK_RSHIFT), true);
    // The common code reports a key held on either side, while the left code stays up.
    EXPECT_LT(GetKeyState(static_cast<int>(VK_SHIFT)), 0);
    EXPECT_EQ(GetKeyState(static_cast<int>(VK_LSHIFT)), 0);
    EXPECT_FALSE(tvx::SetKeyDown(0, true)); // no such key
    EXPECT_FALSE(tvx::SetKeyDown(255, true));
    // Codes outside the table read as released.
    EXPECT_EQ(GetKeyState(300), 0);
    EXPECT_EQ(GetKeyState(-1), 0);
    tvx::ReleaseAllKeys();
    EXPECT_EQ(GetKeyState(static_cast<int>(VK_SHIFT)), 0);
    EXPECT_EQ(GetKeyState(static_cast<int>(VK_CONTROL)), 0); // the toggle is cleared too
}

TEST_F(KeyboardStateTest, MouseFlagsFollowHeldButtonsAndModifiers) {
    struct Case {
        const char* name;
        // 0 marks an unused place.
        WPARAM held[3];
        WPARAM flags;
    };
    const Case kCases[] = {
        {"nothing", {0, 0, 0}, 0},
        {"left button", {VK_LBUTTON, 0, 0}, MK_LBUTTON},
        {"Control-drag", {VK_LBUTTON, VK_CONTROL, 0}, MK_LBUTTON | MK_CONTROL},
        {"right Control, right button", {VK_RCONTROL, VK_RBUTTON, 0}, MK_CONTROL | MK_RBUTTON},
        {"Shift and middle button", {VK_LSHIFT, VK_MBUTTON, 0}, MK_SHIFT | MK_MBUTTON},
        {"a letter is no flag", {0x41, VK_SHIFT, 0}, MK_SHIFT},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Without this, the left button of one case would still be held in the next.
        tvx::ReleaseAllKeys();
        for (const WPARAM key : c.held) {
            if (key != 0) {
                tvx::SetKeyDown(static_cast<int>(key), true);
            }
        }
        EXPECT_EQ(tvx::MouseKeyFlags(), c.flags);
    }
}

} // namespace

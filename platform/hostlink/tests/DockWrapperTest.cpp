/*
 * Drives a DockWrapper with hand-made command messages against a real button window, and checks
 * which ones it consumes and when it docks. The order matters: no button named, then docking
 * disallowed, then allowed.
 */
#include "platform/hostlink/DockWrapper.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/WinUser.h"

#include <gtest/gtest.h>

namespace {

TEST(DockWrapper, ConsumesOnlyTheDockingButtonsClick) {
    // Serves only as the parent; a plain popup of a system class needs no registration.
    const HWND dialog = CreateWindowExW(0, u"Button", u"Dialog", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                        nullptr, nullptr);
    // For a child window the menu argument carries the control id, here 1042.
    const HWND buttonWindow = CreateWindowExW(0, u"Button", u"Dock", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20,
                                              dialog, reinterpret_cast<HMENU>(1042), nullptr, nullptr);
    ASSERT_NE(buttonWindow, nullptr);
    CDockingBtnCtrl button;
    ASSERT_TRUE(button.Attach(buttonWindow));
    DockWrapper dock;
    EXPECT_FALSE(dock.OnCommand(MAKEWPARAM(1042, BN_CLICKED), 0)); // no button named yet
    dock.SetDockingBtnCtrl(&button);
    dock.CheckDockability(false);
    EXPECT_FALSE(IsWindowEnabled(buttonWindow));
    EXPECT_TRUE(dock.OnCommand(MAKEWPARAM(1042, BN_CLICKED), 0)); // consumed, but no docking without the link
    EXPECT_FALSE(dock.IsDocked());
    dock.CheckDockability(true);
    EXPECT_TRUE(IsWindowEnabled(buttonWindow));
    struct Case {
        WPARAM wParam;
        LPARAM lParam;
        BOOL consumed;
    };
    // The button is recognised by its id or, in the second case, by its window handle alone;
    // another notification code or another id passes through.
    const Case cases[] = {{MAKEWPARAM(1042, BN_CLICKED), 0, TRUE},
                          {MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(buttonWindow), TRUE},
                          {MAKEWPARAM(1042, 5), 0, FALSE},
                          {MAKEWPARAM(IDOK, BN_CLICKED), 0, FALSE}};
    for (const Case& c : cases) {
        EXPECT_EQ(dock.OnCommand(c.wParam, c.lParam), c.consumed) << c.wParam;
    }
    EXPECT_FALSE(dock.IsDocked()); // two clicks: docked and back
    // Detached first, so the wrapper object no longer holds the handle when the parent's
    // destruction takes the child with it.
    button.Detach();
    DestroyWindow(dialog);
}

} // namespace

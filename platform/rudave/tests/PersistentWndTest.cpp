/*
 * Stores the place of a window as text in the application's profile, restores it, and checks which
 * stored texts are refused. The fixture gives each case a fresh application and a popup window at
 * a known place; a case then moves the window and looks at where a restore puts it. The last case
 * needs no window: it reads from the message sink what GotoURL recorded.
 */
#include "platform/rudave/PersistentWnd.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CWnd.h"
#include "platform/rudave/GotoURL.h"
#include "platform/win32/MessageSink.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PersistentWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_app.SetRegistryKey("Torvane");
        // Left, top, right, bottom: the window is 100 wide and 200 high.
        const RECT start{10, 20, 110, 220};
        ASSERT_TRUE(m_wnd.CreateEx(0, AfxRegisterWndClass(0), "Kept", WS_POPUP, start, nullptr, 0));
    }
    void TearDown() override { m_wnd.DestroyWindow(); }
    RECT windowRect() const {
        RECT rect{};
        m_wnd.GetWindowRect(&rect);
        return rect;
    }

    // A registry of the test's own: the cases run side by side, and other checkouts run them too.
    const tvx::test::ScratchEnvironment m_environment;
    // Declared after m_environment, so the application is built within it and destroyed before it
    // ends.
    CWinApp m_app{"PersistTest"};
    CWnd m_wnd;
};

TEST_F(PersistentWndTest, SavedAsLeftTopRightBottomAndRestored) {
    EXPECT_TRUE(PersistentWnd::SaveWndRect("windows", "main_dlg", &m_wnd, 9));
    EXPECT_EQ(m_app.GetProfileString("windows", "main_dlg", ""), "10,20,110,220");
    // MoveWindow takes a width and a height, so all four edges now differ from the stored ones.
    m_wnd.MoveWindow(300, 400, 50, 60);
    EXPECT_TRUE(PersistentWnd::RestoreWndRect("windows", "main_dlg", &m_wnd, 9));
    EXPECT_EQ(windowRect(), (RECT{10, 20, 110, 220}));
}

TEST_F(PersistentWndTest, NoRectangleStoredTakesTheFallbackOrStays) {
    // The null entry has to stay first, because later texts remain stored under the same key. The
    // others have too few numbers, stray characters or blanks, no width, a bottom above the top,
    // or a number beyond 32 bits. In the last one each number fits, but the width, 2147483647 +
    // 2147483648, does not.
    const char* const texts[] = {nullptr,
                                 "",
                                 "1,2,3",
                                 "1,2,3,4x",
                                 "1, 2, 3, 4 ",
                                 "5,5,5,9",
                                 "5,9,8,2",
                                 "0,0,10,2147483648",
                                 "-2147483648,0,2147483647,10"};
    const RECT fallback{1, 2, 31, 42};
    for (const char* text : texts) {
        SCOPED_TRACE(text != nullptr ? text : "(no entry)");
        if (text != nullptr) {
            ASSERT_TRUE(m_app.WriteProfileString("windows", "dlg", text));
        }
        // Undoes the fallback of the pass before, so that the next check can show an unmoved
        // window.
        m_wnd.MoveWindow(10, 20, 100, 200);
        EXPECT_FALSE(PersistentWnd::RestoreWndRect("windows", "dlg", &m_wnd, 15));
        EXPECT_EQ(windowRect(), (RECT{10, 20, 110, 220}));
        // The result stays false although the window moves: it tells whether a stored rectangle
        // was used, not whether the window was placed.
        EXPECT_FALSE(PersistentWnd::RestoreWndRect("windows", "dlg", &m_wnd, 15, &fallback));
        EXPECT_EQ(windowRect(), fallback);
    }
}

TEST(GotoURL, RecordedWithItsShowCommandNothingOpened) {
    // The sink is shared by the process, so records left by other code would spoil the count of 1.
    tvx::MessageSink::Instance().ClearRecords();
    GotoURL("/usr/share/doc/tvx/ButtonHelp/Projectors/KST_MP OpCheck_Command Strings.htm", 5);
    const std::vector<tvx::UrlRecord> records = tvx::MessageSink::Instance().UrlRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].url, "/usr/share/doc/tvx/ButtonHelp/Projectors/KST_MP OpCheck_Command Strings.htm");
    EXPECT_EQ(records[0].showCommand, 5);
    tvx::MessageSink::Instance().ClearRecords();
    EXPECT_TRUE(tvx::MessageSink::Instance().UrlRecords().empty());
}

} // namespace

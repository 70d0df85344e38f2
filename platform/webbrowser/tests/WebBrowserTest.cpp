// The headless browser's history and call records.
#include "platform/webbrowser/WebBrowser.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using tvx::webbrowser::Browser;

// Gives each test a window of the browser class and the Browser that its creation made. The class
// is registered first because creating the window depends on it.
class WebBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        tvx::webbrowser::RegisterBrowserClass();
        const std::u16string name = tvx::Utf8ToUtf16(tvx::webbrowser::kClassId);
        m_window = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(name.c_str()), nullptr, 0, 0, 0, 100, 100,
                                   nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        m_browser = tvx::webbrowser::BrowserOf(m_window);
        ASSERT_NE(m_browser, nullptr);
    }
    void TearDown() override { DestroyWindow(m_window); }

    // Joins the calls into one text, "name:address " for each, so that a test compares order,
    // names and pages at once.
    std::string Trail() const {
        std::string trail;
        for (const auto& call : m_browser->Calls()) {
            trail += call.name + ":" + call.address + " ";
        }
        return trail;
    }

    HWND m_window = nullptr;
    Browser* m_browser = nullptr;
};

// After going back from b to a, navigating to c leaves the history a, c. Going forward then stays
// on c, and the second of the last two steps back stays on a; both are recorded all the same.
TEST_F(WebBrowserTest, ANavigateDropsTheForwardPages) {
    m_browser->Navigate("a");
    m_browser->Navigate("b");
    m_browser->GoBack();
    m_browser->Navigate("c");
    m_browser->GoForward();
    m_browser->GoBack();
    m_browser->GoBack();
    EXPECT_EQ(Trail(), "navigate:a navigate:b back:a navigate:c forward:c back:a back:a ");
}

TEST_F(WebBrowserTest, StopAndPrintAreRecordedOnThePageShown) {
    m_browser->Navigate("C:\\Help\\x.htm");
    m_browser->Stop();
    m_browser->ExecWB(tvx::webbrowser::kPrintPreview, 0);
    // Command 6 is not the print preview, so its two numbers become part of the recorded name.
    m_browser->ExecWB(6, 2);
    EXPECT_EQ(Trail(), "navigate:C:\\Help\\x.htm stop:C:\\Help\\x.htm print preview:C:\\Help\\x.htm "
                       "exec 6,2:C:\\Help\\x.htm ");
}

TEST_F(WebBrowserTest, TheWindowTakesItsBrowserAlong) {
    DestroyWindow(m_window);
    EXPECT_EQ(tvx::webbrowser::BrowserOf(m_window), nullptr);
    // Keeps TearDown from passing on the handle of a window that is already destroyed.
    m_window = nullptr;
}

TEST_F(WebBrowserTest, TheViewerIsRunWithThePagesFile) {
    // "touch" as the viewer leaves a trace of the file it was given.
    const std::filesystem::path page = std::filesystem::temp_directory_path() / "tvx-webbrowser-view.htm";
    // A file left from an earlier run would make the check below pass without the viewer.
    std::filesystem::remove(page);
    setenv("TVX_HTML_VIEWER", "touch", 1);
    m_browser->Navigate(page.string());
    // Recorded while the viewer is still set, but a stop does not run it.
    m_browser->Stop();
    // Later tests must not start a program on their navigations.
    unsetenv("TVX_HTML_VIEWER");
    // Can be checked at once because Navigate returns only after the viewer has ended.
    EXPECT_TRUE(std::filesystem::exists(page));
    std::filesystem::remove(page);
}

TEST(WebBrowserFileTest, AddressesMapToLocalFiles) {
    EXPECT_EQ(tvx::webbrowser::LocalFileOf("h/ButtonHelp\\Projectors\\StartUp\\LPT.htm"),
              "h/ButtonHelp/Projectors/StartUp/LPT.htm");
    // All three slashes belong to the prefix, so what is left is a relative path.
    EXPECT_EQ(tvx::webbrowser::LocalFileOf("file:///tmp/a.htm"), "tmp/a.htm");
}

} // namespace

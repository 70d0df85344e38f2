// Feskar's connection dialog driven as a person would, with no host to list instruments.
#include "platform/hostlink/GetMyHostname.h"
#include "platform/webbrowser/WebBrowser.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/ModalDriver.h"
#include "projector_apps/feskar/DOVConnection.h"
#include "projector_apps/feskar/FeskarApp.h"
#include "projector_apps/feskar/FeskarResources.h"
#include "projector_apps/feskar/OVLPTProjector.h"
#include "projector_apps/feskar/operator/LPTOperator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tvx::driver::ModalDriver;

// Opens DOVConnection modally and works it from inside through callbacks queued on a ModalDriver.
// A test queues its callback with OnNext, then calls DoModal, which blocks until the dialog ends;
// meanwhile the callback clicks with Click, reads with TextOf and stores what it saw in the test's
// locals. The expectations on those locals follow after DoModal has returned, when the window
// itself is gone. Message boxes are not answered by hand but read back from the MessageSink, which
// SetUp empties before a test.
void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The buffer takes 255 characters and the closing zero; GetWindowTextW cuts a longer text there.
std::string TextOf(HWND window) {
    char16_t text[256] = {};
    GetWindowTextW(window, reinterpret_cast<LPWSTR>(text), 256);
    return tvx::Utf16ToUtf8(text);
}

class ConnectionDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        tvx::MessageSink::Instance().ClearRecords();
        m_app.SetRegistryKey("TVX Tests"); // window rectangles go to the test registry
        m_dialog.m_host = "127.0.0.1:1";   // nobody listens: the tree stays empty
        m_dialog.m_computerName = "OPS";
    }

    CFeskarApp m_app;
    // Refers to the object m_app points to, so m_app has to be declared, and thus built, before
    // it.
    LPTOperator& m_client = *m_app.m_pOperator;
    DOVConnection m_dialog;
    ModalDriver m_driver;
};

TEST_F(ConnectionDialogTest, OkWithoutAnInstrumentSaysSoAndStays) {
    bool stillOpen = false;
    std::string computer;
    // Has to be queued before DoModal, which does not return until the dialog has ended with the
    // IDCANCEL given here.
    m_driver.OnNext(IDCANCEL, [&](HWND window) {
        computer = TextOf(GetDlgItem(window, IDC_COMPUTER_NAME));
        Click(window, IDOK);
        // Asked inside the callback, straight after the click: once DoModal returns the window is
        // gone whether or not OK had closed it.
        stillOpen = IsWindow(window) != FALSE;
    });
    EXPECT_EQ(m_dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(computer, "OPS");
    EXPECT_TRUE(stillOpen);
    const auto boxes = tvx::MessageSink::Instance().Records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Please Select a valid OV instrument to connect to.\nYou will need to have OV running "
              "and the proper instrument added to the model.");
}

TEST_F(ConnectionDialogTest, ADoubleClickInTheTreeActsAsOk) {
    bool stillOpen = false;
    LRESULT handled = 0;
    LONG_PTR result = -1;
    m_driver.OnNext(IDCANCEL, [&](HWND window) {
        // Plants a 7 as the dialog's message result, so that the 0 read back below shows the
        // handler wrote it and did not just leave an untouched zero.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, 7);
        // Built by hand as the tree would send it: the sending window, its id and the notification
        // code. SendMessageW returns after the handler is done, so the local header lives long
        // enough.
        NMHDR header{GetDlgItem(window, IDC_OV_TREE), IDC_OV_TREE, NM_DBLCLK};
        handled = SendMessageW(window, WM_NOTIFY, IDC_OV_TREE, reinterpret_cast<LPARAM>(&header));
        result = GetWindowLongPtrW(window, DWLP_MSGRESULT);
        stillOpen = IsWindow(window) != FALSE;
    });
    EXPECT_EQ(m_dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(handled, 0); // the notification's result
    EXPECT_EQ(result, 0);
    // No instrument to pick: the OK check's message, and the dialog stays.
    EXPECT_TRUE(stillOpen);
    const auto boxes = tvx::MessageSink::Instance().Records();
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with start position 0 can match at the beginning alone, so this tests for a prefix.
    EXPECT_EQ(boxes[0].text.rfind("Please Select a valid OV instrument to connect to.", 0), 0u);
}

TEST_F(ConnectionDialogTest, TheRadioButtonsSwitchOfflineAndTheComputerControls) {
    // The starting values are the opposite of what is expected, so the test fails if the callback
    // does not run.
    BOOL editOffline = TRUE;
    BOOL buttonOffline = TRUE;
    BYTE offline = 0;
    BOOL editOnline = FALSE;
    std::string thisComputer;
    m_driver.OnNext(IDCANCEL, [&](HWND window) {
        Click(window, IDC_WORK_OFFLINE);
        editOffline = IsWindowEnabled(GetDlgItem(window, IDC_COMPUTER_NAME));
        buttonOffline = IsWindowEnabled(GetDlgItem(window, IDC_THIS_COMPUTER));
        // Stored here because the next click changes it back: 1 after working offline, 0 once the
        // Operator is chosen again.
        offline = m_client.m_offline;
        Click(window, IDC_CONNECT_TO_OPERATOR);
        editOnline = IsWindowEnabled(GetDlgItem(window, IDC_COMPUTER_NAME));
        Click(window, IDC_THIS_COMPUTER);
        thisComputer = TextOf(GetDlgItem(window, IDC_COMPUTER_NAME));
    });
    m_dialog.DoModal();
    EXPECT_FALSE(editOffline);
    EXPECT_FALSE(buttonOffline);
    EXPECT_EQ(offline, 1);
    EXPECT_TRUE(editOnline);
    EXPECT_EQ(m_client.m_offline, 0);
    EXPECT_EQ(thisComputer, GetMyHostname().str());
}

TEST_F(ConnectionDialogTest, HelpOpensTheStartUpPage) {
    m_app.m_pInstrument->m_helpFolder = "C:\\Help\\";
    std::string caption;
    std::string address;
    m_driver.OnNext(IDCANCEL, [&](HWND window) {
        // The inner callback is queued before the click, because the click opens the help dialog
        // modally and returns when that has ended.
        m_driver.OnNext(IDCANCEL, [&](HWND help) {
            caption = TextOf(help);
            // Sending the timer message directly runs its handler at once, so the address can be
            // read on the next line without waiting for a real timer.
            SendMessageW(help, WM_TIMER, 1025, 0);
            if (const auto* browser = tvx::webbrowser::BrowserOf(GetDlgItem(help, 1032))) {
                address = browser->CurrentAddress();
            }
        });
        Click(window, IDC_CONNECTION_HELP);
    });
    m_dialog.DoModal();
    EXPECT_EQ(caption, "Connection/Startup/Usage Info");
    // The expected address is the help folder set above, whose trailing backslash is needed,
    // followed by the page's relative path.
    EXPECT_EQ(address, "C:\\Help\\ButtonHelp\\Projectors\\StartUp\\LPT.htm");
}

} // namespace

// Feskar's main dialog driven as a person would, before its first tick (no Operator involved).
#include "platform/mfc/CWinApp.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/RecordingDc.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogDriver.h"
#include "platform/win32/driver/ModalDriver.h"
#include "projector_apps/common/FilterSettings.h"
#include "projector_apps/feskar/FeskarApp.h"
#include "projector_apps/feskar/FeskarDlg.h"
#include "projector_apps/feskar/FeskarResources.h"
#include "projector_apps/feskar/OVLPTProjector.h"
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/operator/LPTOperator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using tvx::driver::ModalDriver;

// Shows CFeskarDlg modally and inspects it from callbacks that run while it is open. The fixture's
// Run connects a dialog on the stack to the application and the client, queues the given look on a
// ModalDriver and takes the dialog out again afterwards; the looks click with ClickItem and read
// with LineOf and TextOf. Values seen go into the test's locals and are checked after Run, while
// target, filter and part are read straight from the client. The last two tests do without the
// fixture and play a list of steps through a DialogDriver, for keys and for minimising.
void ClickItem(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// LB_GETTEXT is given no buffer size, so a line read here must fit in 255 characters and the
// closing zero.
std::string LineOf(HWND dialog, int index) {
    char16_t text[256] = {};
    SendDlgItemMessageW(dialog, IDC_STATUS_LIST, LB_GETTEXT, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(text));
    return tvx::Utf16ToUtf8(text);
}

// Takes the dialog and a control's id; a text over 255 characters comes back cut. TextOfWindow
// does the same for a window's own caption.
std::string TextOf(HWND dialog, int id) {
    char16_t text[256] = {};
    GetDlgItemTextW(dialog, id, reinterpret_cast<LPWSTR>(text), 256);
    return tvx::Utf16ToUtf8(text);
}

std::string TextOfWindow(HWND window) {
    char16_t text[256] = {};
    GetWindowTextW(window, reinterpret_cast<LPWSTR>(text), 256);
    return tvx::Utf16ToUtf8(text);
}

class MainDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        tvx::MessageSink::Instance().ClearRecords();
        m_app.SetRegistryKey("TVX Tests"); // window rectangles go to the test registry
    }

    // Runs the dialog as the application does; the look acts before the first tick.
    void Run(const std::function<void(HWND)>& look) {
        // Lives on the stack for this one run, so the application and the client may hold its
        // address no longer than that; both pointers are cleared below before it is destroyed.
        CFeskarDlg dialog;
        m_app.m_pMainWnd = &dialog;
        m_client.SetProgram(&dialog);
        // Queued before DoModal, which blocks; IDCANCEL ends the dialog once the look has
        // returned.
        m_driver.OnNext(IDCANCEL, look);
        dialog.DoModal();
        m_client.SetProgram(nullptr);
        m_app.m_pMainWnd = nullptr;
    }

    CFeskarApp m_app;
    // Bound to the client reached through m_app, which is therefore declared above it.
    LPTOperator& m_client = *m_app.m_pOperator;
    ModalDriver m_driver;
};

TEST_F(MainDialogTest, AReplyShowsItsSecondAndThirdItems) {
    std::string line;
    Run([&](HWND window) {
        // The reply is split at its commas: "SetJob" is dropped, "OK" and "JobA" are joined with a
        // comma and a space, and the line end does not reach the list.
        m_app.MainDialog()->AddStatusLine("SetJob,OK,JobA\r\n");
        line = LineOf(window, 0);
    });
    EXPECT_EQ(line, "OK, JobA");
}

TEST_F(MainDialogTest, TheHundredAndSecondLineEmptiesTheListFirst) {
    LRESULT full = 0;
    LRESULT after = 0;
    std::string first;
    Run([&](HWND window) {
        // Fills the list to 101 lines, the most it holds. The next one finds it full, so the list
        // is emptied and then holds just "newest", at index 0.
        for (int i = 0; i < 101; ++i) {
            m_app.MainDialog()->AddPlainStatusLine("line");
        }
        full = SendDlgItemMessageW(window, IDC_STATUS_LIST, LB_GETCOUNT, 0, 0);
        m_app.MainDialog()->AddPlainStatusLine("newest");
        after = SendDlgItemMessageW(window, IDC_STATUS_LIST, LB_GETCOUNT, 0, 0);
        first = LineOf(window, 0);
    });
    EXPECT_EQ(full, 101);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(first, "newest");
}

TEST_F(MainDialogTest, AddToProjectorPartSnapsBackWhenNotConnected) {
    UINT offlineChecked = 0;
    Run([&](HWND window) {
        // Nothing in this test connects the client, so the choice cannot stand and the dialog
        // moves the check back to the offline part.
        ClickItem(window, IDC_ADD_TO_PROJECTOR_PART);
        offlineChecked = IsDlgButtonChecked(window, IDC_ADD_TO_OFFLINE_PART);
    });
    EXPECT_EQ(offlineChecked, static_cast<UINT>(BST_CHECKED));
    // The client has to follow the radio buttons back: target 1 is the offline part.
    EXPECT_EQ(m_client.m_target, 1);
    EXPECT_EQ(m_client.m_offline, 1);
}

TEST_F(MainDialogTest, AMissingHelpPageIsReported) {
    m_app.m_pInstrument->m_helpFolder = "C:\\NoSuchHelp\\";
    Run([&](HWND window) { ClickItem(window, IDC_MP_HELP); });
    const auto boxes = tvx::MessageSink::Instance().Records();
    ASSERT_EQ(boxes.size(), 1u);
    // The message names the full path, made of the help folder set above and the page's relative
    // path.
    EXPECT_EQ(boxes[0].text, "Could not find Help file:\nC:\\NoSuchHelp\\ButtonHelp\\Projectors\\LPT_MP "
                             "OpCheck_Command Strings.htm");
    // The missing page must not be handed on to be opened as well.
    EXPECT_TRUE(tvx::MessageSink::Instance().UrlRecords().empty());
}

TEST_F(MainDialogTest, APartFileWithoutExtensionIsReadAsXml) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tvx-feskar-dialog";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Wing.xml") << "<PART NAME=\"Wing\"><PLY NAME=\"P1\"/></PART>";
    // The file chosen has no extension, while the file on disk is Wing.xml. The dialog has to add
    // ".xml" before reading, and the full name with it appears in the control.
    tvx::MessageSink::Instance().SetFileDialogAnswers({(folder / "Wing").string()});
    std::string shown;
    Run([&](HWND window) {
        ClickItem(window, IDC_SELECT_PART_FILE);
        shown = TextOf(window, IDC_OFFLINE_PART);
    });
    EXPECT_EQ(shown, (folder / "Wing.xml").string());
    EXPECT_GT(m_client.m_offlinePart->m_plies.GetSize(), 0);
    // Removed after the checks; EXPECT lets the test go on after a failure, so the cleanup is
    // reached then too.
    std::filesystem::remove_all(folder);
}

TEST_F(MainDialogTest, SetPartNameWithTheOfflineTargetRenamesTheOfflinePart) {
    // Set before the dialog opens, so that the command below works on the offline part.
    m_client.m_target = 1;
    std::string shown;
    Run([&](HWND window) {
        CString command = "Set Part Name Wing";
        m_app.m_pInstrument->OpCheck(command);
        shown = TextOf(window, IDC_OFFLINE_PART);
    });
    // The command says "Wing"; the offline part goes by a file name, so ".xml" is added both in
    // the control and in the client.
    EXPECT_EQ(shown, "Wing.xml");
    EXPECT_EQ(m_client.m_offlinePart->m_name, CString("Wing.xml"));
}

TEST_F(MainDialogTest, AddPliesCommandsSetTheRadio) {
    std::vector<UINT> offlineChecked;
    Run([&](HWND window) {
        for (const char* text : {"Add Plies to Offline Part", "Add Plies to Projector Part"}) {
            CString command = text;
            m_app.m_pInstrument->OpCheck(command);
            // Read after each command, while the dialog is open; the two values in order show the
            // radio button going on and then off again.
            offlineChecked.push_back(IsDlgButtonChecked(window, IDC_ADD_TO_OFFLINE_PART));
        }
    });
    EXPECT_EQ(offlineChecked, (std::vector<UINT>{BST_CHECKED, BST_UNCHECKED}));
}

TEST_F(MainDialogTest, TheAboutBoxShowsTheVersion) {
    m_app.m_version = "2013.01.29";
    std::string caption;
    std::string version;
    Run([&](HWND window) {
        // Queued from within the look, because the About box is modal too: the SendMessageW below
        // returns after this inner callback has run and the box has ended with IDOK.
        m_driver.OnNext(IDOK, [&](HWND about) {
            caption = TextOfWindow(about);
            version = TextOf(about, IDC_VERSION);
        });
        // Sent as the system menu would send it, since the About box is opened by a system command
        // and not by a button.
        SendMessageW(window, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    });
    EXPECT_EQ(caption, "About Feskar");
    EXPECT_EQ(version, "Version 2013.01.29");
}

TEST_F(MainDialogTest, CancellingTheFilterDialogKeepsTheSettings) {
    m_client.m_filter->m_minAngle = 12.0;
    Run([&](HWND window) {
        // Types 45 into the filter dialog and then cancels it. Had the dialog written to the
        // client while it was being edited, the 12.0 set above would be gone.
        m_driver.OnNext(IDCANCEL, [&](HWND filter) { SetDlgItemTextA(filter, 1021, "45"); });
        ClickItem(window, IDC_PLY_FILTER);
    });
    EXPECT_EQ(m_client.m_filter->m_minAngle, 12.0);
}

// Enter goes to the hidden default button, which does nothing: the dialog stays open.
TEST(MainDialogKeysTest, EnterDoesNothing) {
    CFeskarApp app;
    app.SetRegistryKey("TVX Tests");
    tvx::MessageSink::Instance().ClearRecords();
    bool open = false;
    // Starts at -1, so the expected 0 shows that the count was really read and that Enter added no
    // line.
    LRESULT lines = -1;
    // The steps run in the order given, so the look sees the state after the key. The driver is
    // built before DoModal because that call blocks.
    tvx::DialogDriver driver(tvx::DialogDriver::FromSteps(
        {tvx::DialogDriver::Line("key return"),
         tvx::DialogDriver::Do("look", [&](tvx::driver::PersonActions& dialog) {
             open = IsWindow(dialog.Dialog()) != FALSE;
             lines = SendDlgItemMessageW(dialog.Dialog(), IDC_STATUS_LIST, LB_GETCOUNT, 0, 0);
             return std::string();
         })}));
    CFeskarDlg dialog;
    app.m_pMainWnd = &dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL); // ended by the driver's Escape
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(driver.Failures(), 0);
    EXPECT_TRUE(open);
    EXPECT_EQ(lines, 0);
    EXPECT_TRUE(tvx::MessageSink::Instance().Records().empty());
}

// Minimised, the dialog paints its icon centred in the client area; restored, nothing more.
TEST(MainDialogKeysTest, MinimisedTheIconIsPaintedCentred) {
    CFeskarApp app;
    app.SetRegistryKey("TVX Tests");
    std::string minimised;
    std::size_t tracedAfterRestore = 0;
    std::size_t tracedWhenMinimised = 0;
    RECT client{};
    tvx::DialogDriver driver(tvx::DialogDriver::FromSteps(
        {tvx::DialogDriver::Line("minimize"),
         tvx::DialogDriver::Do("look minimised",
                               [&](tvx::driver::PersonActions& dialog) {
                                   // Measured in the same step as the paint record, while still
                                   // minimised; after the restore the client area may have another
                                   // size.
                                   GetClientRect(dialog.Dialog(), &client);
                                   const auto& trace = tvx::RecordingDc::ForWindow(dialog.Dialog()).Trace();
                                   tracedWhenMinimised = trace.size();
                                   // The latest entry is the paint wanted here; back() on an empty
                                   // trace would be undefined, so that case becomes an empty text
                                   // and fails the comparison below.
                                   minimised = trace.empty() ? "" : trace.back();
                                   return std::string();
                               }),
         tvx::DialogDriver::Line("restore"),
         tvx::DialogDriver::Do("look restored", [&](tvx::driver::PersonActions& dialog) {
             tracedAfterRestore = tvx::RecordingDc::ForWindow(dialog.Dialog()).Trace().size();
             return std::string();
         })}));
    CFeskarDlg dialog;
    app.m_pMainWnd = &dialog;
    dialog.DoModal();
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(driver.Failures(), 0);
    // Half of what the 32 pixel icon leaves free, where the added 1 rounds an odd rest up: a width
    // of 100 gives 69 / 2 = 34, a width of 101 gives 70 / 2 = 35.
    const int x = (client.right - client.left - 32 + 1) / 2;
    const int y = (client.bottom - client.top - 32 + 1) / 2;
    EXPECT_EQ(minimised, "icon " + std::to_string(x) + "," + std::to_string(y));
    // Equal counts mean that restoring recorded no further drawing. Two zeros would also be equal,
    // but then the icon check above has already failed.
    EXPECT_EQ(tracedAfterRestore, tracedWhenMinimised);
}

} // namespace

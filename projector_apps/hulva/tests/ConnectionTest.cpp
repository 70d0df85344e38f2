// The host connection dialog against the simulated host.
#include "platform/webbrowser/WebBrowser.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogDriver.h"
#include "projector_apps/hulva/HulvaResources.h"
#include "projector_apps/hulva/OVHulvaProjector.h"
#include "sim/orvalishost/OrvalisHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tvx::DialogDriver;

// The whole text of the box shown when OK is pressed without a usable choice; compared character
// by character.
constexpr char kNoPick[] =
    "Please Select a valid OV instrument to connect to.\nYou will need to have OV running "
    "and the proper instrument added to the model.";

TEST(HulvaConnection, OnlyAValidChoiceEndsTheDialogAndIsCopiedBack) {
    tvx::sim::HostConfig config;
    // Hulva's index is 3 although it is second in the list, so a dialog that returned the position
    // would be caught.
    config.instruments = {{0, "Feskar", 2, 72}, {3, "Hulva", 2, 148}};
    tvx::sim::OrvalisHost host(config);
    const std::string address = "127.0.0.1:" + std::to_string(host.Port());
    OVHulvaProjector instrument;
    // The name and the index match neither instrument on the host, so any copying back is noticed.
    instrument.m_chosen = {CString(address), "Nothing", 9};
    tvx::MessageSink::Instance().ClearRecords();
    {
        // The refused OK leaves the dialog open, which is why a cancel step has to follow; the
        // result is then 0.
        DialogDriver driver(DialogDriver::FromSteps(
            {DialogDriver::Line("select 1002 0"), DialogDriver::Line("ok"), DialogDriver::Line("cancel")}));
        EXPECT_EQ(instrument.PopLogonDialog(), 0);
    }
    const std::vector<tvx::MessageBoxRecord> boxes = tvx::MessageSink::Instance().Records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kNoPick);
    // Neither the refused choice nor the cancel may reach the stored values.
    EXPECT_EQ(instrument.m_chosen.name, "Nothing");
    EXPECT_EQ(instrument.m_chosen.index, 9);
    {
        // A second dialog on the same instrument, now with a selection that OK accepts.
        DialogDriver driver(
            DialogDriver::FromSteps({DialogDriver::Line("select 1002 1"), DialogDriver::Line("ok")}));
        EXPECT_EQ(instrument.PopLogonDialog(), 1);
        EXPECT_EQ(driver.Failures(), 0);
    }
    // The address is kept with its port, just as it was given.
    EXPECT_EQ(instrument.m_chosen.host, address.c_str());
    EXPECT_EQ(instrument.m_chosen.name, "Hulva");
    EXPECT_EQ(instrument.m_chosen.index, 3);
}

TEST(HulvaConnection, HelpShowsTheStartUpPage) {
    tvx::sim::OrvalisHost host({});
    OVHulvaProjector instrument;
    instrument.m_chosen = {CString("127.0.0.1:" + std::to_string(host.Port())), "", 0};
    // Ends in a backslash because the page's relative path is put directly behind it, as the
    // address checked at the end shows.
    instrument.m_helpFolder = "C:\\Help\\";
    std::string caption;
    std::string address;
    bool ownerStillOpen = false;
    // Steps act on the dialog that is open at the time. The click opens the help dialog, "look"
    // and the first cancel work on that one, and "owner" and the second cancel work on the
    // connection dialog again.
    DialogDriver driver(DialogDriver::FromSteps(
        {DialogDriver::Line("click 1030"),
         DialogDriver::Do("look",
                          [&](tvx::driver::PersonActions& help) {
                              WCHAR text[128] = {};
                              GetWindowTextW(help.Dialog(), text, 128);
                              caption = tvx::Utf16ToUtf8(text);
                              SendMessageW(help.Dialog(), WM_TIMER, 1025, 0); // the page loads on the tick
                              // If the control holds no browser, address stays empty and the
                              // comparison below fails.
                              if (const auto* browser =
                                      tvx::webbrowser::BrowserOf(GetDlgItem(help.Dialog(), 1032))) {
                                  address = browser->CurrentAddress();
                              }
                              return std::string();
                          }),
         DialogDriver::Line("cancel"),
         DialogDriver::Do("owner",
                          [&](tvx::driver::PersonActions& dialog) {
                              // The tree belongs to the connection dialog, so finding it proves
                              // that closing the help did not close its owner too.
                              ownerStillOpen = GetDlgItem(dialog.Dialog(), IDC_OV_TREE) != nullptr;
                              return std::string();
                          }),
         DialogDriver::Line("cancel")}));
    // Cancelled without a choice, hence 0; opening the help has no influence on the result.
    EXPECT_EQ(instrument.PopLogonDialog(), 0);
    EXPECT_EQ(driver.Failures(), 0);
    EXPECT_EQ(caption, "Connection/Startup/Usage Info");
    EXPECT_EQ(address, "C:\\Help\\ButtonHelp\\Projectors\\StartUp\\AssemblyGuidance LaserGuide Startup.htm");
    EXPECT_TRUE(ownerStillOpen);
}

} // namespace

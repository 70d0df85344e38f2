/*
 * Opens the status and properties sheets on simulated projectors and compares their titles, page
 * captions and results. The fixture supplies the clock, the port and a modal driver; its helper
 * arms the driver, runs the export and returns what the sheet showed while it was open. The pages
 * depend on the device's firmware and the texts on the language.
 */
#include "platform/win32/PrSht.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/ModalDriver.h"
#include "projector/casmir/Exports.h"
#include "sim/projector/SimulatedPort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string SheetWindowText(HWND window) {
    WCHAR text[256] = {};
    GetWindowTextW(window, text, 256);
    return tvx::Utf16ToUtf8(text);
}

// The sheet's title and its pages' captions, page by page.
struct SheetLook {
    std::string title;
    std::vector<std::string> pages;
};

SheetLook LookAt(HWND sheet) {
    SheetLook look{SheetWindowText(sheet), {}};
    // PSM_SETCURSEL returns 0 for an index past the last page, which ends the loop without knowing
    // the page count. Selecting a page also matters because a property sheet creates a page's
    // window when it is first shown.
    for (WPARAM page = 0; SendMessageW(sheet, PSM_SETCURSEL, page, 0) != 0; ++page) {
        look.pages.push_back(
            SheetWindowText(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0))));
    }
    return look;
}

class SheetExportsTest : public ::testing::Test {
protected:
    Quorix::Device::IProjector* Open(BYTE address, unsigned firmware) {
        // The device must be on the port before the control can open it.
        port.AddDevice(address, firmware);
        return OpenProjectorControl()->Open(address, &port);
    }
    // Runs run with the driver clicking button on the sheet; what the sheet showed.
    template <class Run> SheetLook Drive(WORD button, Run run) {
        SheetLook look;
        // The callback fills look while run is blocked in the modal sheet, so the reference is
        // still valid and look is complete when run returns.
        driver.OnNext(button, [&](HWND sheet) { look = LookAt(sheet); });
        run();
        return look;
    }

    // Declared first because the scoped clock and the port refer to it; members are destroyed in
    // reverse order, so it outlives both.
    tvx::ManualClock clock;
    tvx::ScopedClock scopedClock{clock};
    Sim::Projector::SimulatedPort port{clock};
    tvx::driver::ModalDriver driver;
};

TEST_F(SheetExportsTest, StatusSheetPagesAndTitles) {
    Quorix::Device::IProjector* old = Open(1, 212);
    Quorix::Device::IProjector* recent = Open(2, 213);
    // Firmware 212 gets three pages and 213 six. Language 12 shows the English page captions, but
    // its title has its own capitalisation.
    const struct {
        Quorix::Device::IProjector* projector;
        WORD language;
        const char* title;
        std::vector<std::string> pages;
    } cases[] = {
        {old, 0, "Projector device status", {"Common", "Remote control", "Target tracking"}},
        {recent,
         0,
         "Projector device status",
         {"Common", "Remote control", "Target tracking", "Projection", "Mainboard", "Checksums"}},
        {old, 7, "Projektor-Gerätestatus", {"Allgemein", "Fernbedienung", "Zielmarkenerfassung"}},
        {old, 12, "Projector Device Status", {"Common", "Remote control", "Target tracking"}},
    };
    for (const auto& c : cases) {
        int result = -1;
        const SheetLook look =
            Drive(IDCANCEL, [&] { result = ProjectorStatusDialog(c.projector, c.language, nullptr); });
        // The sheet was cancelled and still gives 1: the result tells that the pages were added,
        // not which button was pressed.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(look.title, c.title);
        EXPECT_EQ(look.pages, c.pages);
    }
    EXPECT_EQ(ProjectorStatusDialog(nullptr, 0, nullptr), 0);
    old->Release();
    recent->Release();
}

TEST_F(SheetExportsTest, PropertiesSheet) {
    Quorix::Device::IProjector* projector = Open(3, 216);
    for (const WORD button : {WORD{IDCANCEL}, WORD{IDOK}}) {
        int result = -1;
        const SheetLook look =
            Drive(button, [&] { result = ProjectorPropertiesDialog(projector, 7, nullptr); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(look.title, "Projektor-Geräteeigenschaften");
        EXPECT_EQ(look.pages, (std::vector<std::string>{"Parameter", "Linearisierungs-Tabellen",
                                                        "Geo.-Korrektur", "Zustands-Kontrolle"}));
    }
    // Checked after both rounds, so even OK must not have written to the device. Events without a
    // call are passed over.
    for (const auto& event : port.Events()) {
        EXPECT_FALSE(event.call && event.call->call == "WriteMemory"); // the copy was never changed
    }
    EXPECT_EQ(ProjectorPropertiesDialog(nullptr, 0, nullptr), 0);
    Quorix::Device::IProjector* without = Open(4, 216);
    // Set after Open, so that opening succeeds and the missing answer is met when the sheet is
    // built, which then returns 0.
    port.Fault(4, Sim::Projector::FaultKind::NoAnswer, Sim::Projector::FaultTarget{true, 0x7200});
    EXPECT_EQ(ProjectorPropertiesDialog(without, 0, nullptr), 0);
    // The two sheets of the loop; neither the null projector nor the silent device brought one up.
    EXPECT_EQ(driver.ShownCount(), 2);
    without->Release();
    projector->Release();
}

} // namespace

// The properties sheet as a person uses it, through the export, against the simulated projector behind
// the real projector class. Edit mode is the test switch of the library.
#include "platform/win32/GdiBitmaps.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinGdi.h"
#include "projector/casmir/Exports.h"
#include "projector/control/IProjectorControl.h"
#include "projector/dialogs/device/ParameterRules.h"
#include "projector/dialogs/device/tests/SheetTesting.h"
#include "projector/records/CParameter.h"
#include "sim/projector/SimulatedPort.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace Quorix::Device::Projector {
namespace {

using tvx::test::TempFolder;

using Calibration::Testing::DriveExport;
using Calibration::Testing::Driven;
using Calibration::Testing::Expect;
using tvx::DialogDriver;
using namespace Testing;

constexpr BYTE kPropertiesAddress = 1;
constexpr DWORD kPropertiesParameterBlock = 0x7200;

// A file that can't be opened also gives an empty string, so a caller comparing two files must
// check that one has content. Binary mode keeps line ends untranslated.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RECT rectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// Holds one simulated device and one open projector for each test. A test calls open first, may
// then alter the device, and runs the sheet with drive, which also sets the starting point for
// parameterWrites.
class PropertiesSheetTest : public ::testing::Test {
protected:
    // A failed assertion returns from here only and can leave m_projector null, which TearDown
    // allows for.
    void open(unsigned firmware) {
        ASSERT_TRUE(m_port.AddDevice(kPropertiesAddress, firmware));
        m_projector = OpenProjectorControl()->Open(kPropertiesAddress, &m_port);
        ASSERT_NE(m_projector, nullptr);
    }
    void TearDown() override {
        // The switch belongs to the library and outlives the fixture, so it is put back before
        // another test can inherit edit mode.
        CasmirTestingEditParameters(FALSE);
        if (m_projector != nullptr) {
            // Released here because TearDown runs before the members are destroyed, while the port
            // the projector was opened on still exists.
            m_projector->Release();
        }
    }
    Driven drive(std::vector<DialogDriver::Step> steps, bool edit = false) {
        CasmirTestingEditParameters(edit ? TRUE : FALSE);
        // Drops the events of opening the device and of any earlier change, so that
        // parameterWrites counts what this run of the sheet did and nothing else.
        m_port.TakeEvents();
        return DriveExport(
            std::move(steps), [&] { return ProjectorPropertiesDialog(m_projector, 0, nullptr); }, &m_clock);
    }
    // Changes the device's parameter set through the projector, as a configuration would.
    void change(const std::function<void(CParameter&)>& edit) {
        // Edits to the copy reach the device only through SetParameter. The cast to a reference
        // throws if the projector hands out another IParameter class.
        IParameter* copy = m_projector->GetParameter();
        ASSERT_NE(copy, nullptr);
        edit(dynamic_cast<CParameter&>(*copy));
        ASSERT_TRUE(m_projector->SetParameter(copy));
        copy->Release();
    }
    // The caller must release the result.
    IParameter* stored() { return m_projector->GetParameter(); }
    // Parameter writes since the sheet started.
    int parameterWrites() {
        int n = 0;
        // Taking the events empties the list, so a second call without a new run returns 0.
        for (const Sim::Projector::PortEvent& e : m_port.TakeEvents()) {
            // Not every event carries a call, so that is tested first. Writes to other blocks are
            // left out of the count.
            n += e.call && e.call->call == "WriteMemory" && e.call->dsp == kPropertiesParameterBlock ? 1 : 0;
        }
        return n;
    }

    // Declared before m_port, which is constructed with a reference to it; members are initialised
    // in declaration order.
    tvx::ManualClock m_clock{1000};
    Sim::Projector::SimulatedPort m_port{m_clock};
    IProjector* m_projector = nullptr;
};

TEST_F(PropertiesSheetTest, ViewModeHidesOkAndCancelAndEnterWritesNothing) {
    open(215);
    // Filled in by the first run and compared in the second, so the view run has to come first.
    LONG viewHeight = 0;
    const Driven view = drive({Expect("frame",
                                      [&](tvx::driver::PersonActions& d) {
                                          const HWND s = d.Dialog();
                                          EXPECT_FALSE(IsWindowVisible(GetDlgItem(s, IDOK)));
                                          EXPECT_FALSE(IsWindowVisible(GetDlgItem(s, IDCANCEL)));
                                          viewHeight = rectOf(s).bottom - rectOf(s).top;
                                          EXPECT_FALSE(PageEnabled(s, 1031));
                                          EXPECT_FALSE(PageEnabled(s, 1032));
                                          EXPECT_TRUE(PageEnabled(s, 1033));
                                      }),
                               DialogDriver::Line("key return")});
    EXPECT_EQ(view.failures, 0);
    // Return still closes the sheet with result 1 although the OK button is hidden.
    EXPECT_EQ(view.result, 1);
    EXPECT_EQ(parameterWrites(), 0);
    const Driven edit =
        drive({Expect("frame",
                      [&](tvx::driver::PersonActions& d) {
                          const HWND s = d.Dialog();
                          const RECT ok = rectOf(GetDlgItem(s, IDOK));
                          EXPECT_TRUE(IsWindowVisible(GetDlgItem(s, IDOK)));
                          // The edit sheet is taller than the view sheet by exactly the height of
                          // the OK button: view mode gives up the whole button row instead of
                          // leaving a gap.
                          EXPECT_EQ(rectOf(s).bottom - rectOf(s).top - viewHeight, ok.bottom - ok.top);
                      }),
               DialogDriver::Line("cancel")},
              true);
    EXPECT_EQ(edit.failures, 0);
    // The second run has cleared the events of the first, so this covers the cancelled edit alone.
    EXPECT_EQ(parameterWrites(), 0);
}

TEST_F(PropertiesSheetTest, ThePageShowsTheCopy) {
    open(215);
    change([](CParameter& p) {
        p.SetOffsetPhi(-1.25);
        p.SetTemperature(30);
    });
    // Read after the change, so that the limit expected below comes from the same values the sheet
    // will show.
    IParameter* p = stored();
    ASSERT_NE(p, nullptr);
    const Driven run = drive({Expect("texts", [&](tvx::driver::PersonActions& d) {
        const HWND s = d.Dialog();
        EXPECT_EQ(PageText(s, 1101), u"1");
        EXPECT_EQ(SendDlgItemMessageW(ActivePage(s), 1001, CB_GETCURSEL, 0, 0), 0); // 115200
        EXPECT_EQ(PageText(s, 1103), u"KS000001");
        EXPECT_EQ(PageText(s, 1104), u"100.00");
        EXPECT_EQ(PageText(s, 1105), u"-1.2499"); // the angle word's degrees x 10000, truncated
        EXPECT_EQ(PageText(s, 1106), u"0.0000");
        // The expected text is built with the rules themselves, because the limit read back from
        // the device need not be a round number.
        EXPECT_EQ(PageText(s, 1107), Properties::ShownText(Properties::DecimalField::Limit,
                                                           Properties::LimitUnits(p->GetLimit())));
        EXPECT_EQ(PageText(s, 1111), u"30");
        EXPECT_EQ(PageCheck(s, 1087), BST_CHECKED);
        // Only a prefix is compared: whatever digits the edit shows must be the leading digits of
        // 60000.
        EXPECT_EQ(PageText(s, 1112), std::u16string(u"60000").substr(0, PageText(s, 1112).size()));
        // The run is in view mode, so the inputs are filled but can't be changed.
        EXPECT_FALSE(PageEnabled(s, 1001));
        EXPECT_FALSE(PageEnabled(s, 1081));
    })});
    EXPECT_EQ(run.failures, 0);
    p->Release();
}

TEST_F(PropertiesSheetTest, ARateNotOfferedSelectsNothingAndStays) {
    open(215);
    // Unlike Word in the theta controller test below, SealedWord leaves a block that is still
    // accepted: the sheet opens on it and the rate reads back as 57600.
    ASSERT_TRUE(m_port.SealedWord(kPropertiesAddress, kPropertiesParameterBlock, 10, 31)); // 57600 baud
    const Driven run = drive(
        {Expect("no selection",
                [](tvx::driver::PersonActions& d) {
                    // CB_ERR is -1, the same value BaudEntryOf gives for a rate that is not in the
                    // list.
                    EXPECT_EQ(SendDlgItemMessageW(ActivePage(d.Dialog()), 1001, CB_GETCURSEL, 0, 0), CB_ERR);
                    EXPECT_TRUE(PageEnabled(d.Dialog(), 1001));
                }),
         DialogDriver::Line("key return")},
        true);
    EXPECT_EQ(run.failures, 0);
    // Return with no selection must count as unchanged. Treating the missing selection as an entry
    // would overwrite the 57600 that the list can't express.
    EXPECT_EQ(parameterWrites(), 0);
    IParameter* p = stored();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetBaudRate(), 57600u);
    p->Release();
}

TEST_F(PropertiesSheetTest, SaveWritesTheCopyAsItStands) {
    open(215);
    TempFolder folder;
    // The file step stands before the click so that the answer is ready when the click asks for a
    // file name. Saving works here in view mode, since drive is called without edit.
    const Driven run =
        drive({DialogDriver::Line("file " + folder.path("saved.par")), DialogDriver::Line("click 1033")});
    EXPECT_EQ(run.failures, 0);
    IParameter* p = stored();
    ASSERT_NE(p, nullptr);
    // The reference file comes from the stored parameters, saved directly and not through the
    // sheet.
    ASSERT_TRUE(p->Save(tvx::Utf8ToUtf16(folder.path("expected.par")).c_str()));
    p->Release();
    // Without this check, two files that were never written would compare as equal.
    EXPECT_FALSE(fileBytes(folder.path("saved.par")).empty());
    EXPECT_EQ(fileBytes(folder.path("saved.par")), fileBytes(folder.path("expected.par")));
}

TEST_F(PropertiesSheetTest, EditedOffsetsAreWrittenExactly) {
    open(215);
    const Driven run = drive({DialogDriver::Line("type 1105 -7.5"), DialogDriver::Line("type 1106 8.2"),
                              DialogDriver::Line("key return")},
                             true);
    EXPECT_EQ(run.failures, 0);
    IParameter* p = stored();
    ASSERT_NE(p, nullptr);
    // The expected angles pass through the same setters, because an angle is stored as a word and
    // may not read back as typed: -1.25 shows as -1.2499. That makes exact comparison possible
    // where comparing with -7.5 might fail.
    CParameter expected;
    expected.SetOffsetPhi(-7.5);
    expected.SetOffsetTheta(8.2);
    EXPECT_EQ(p->GetOffsetPhi(), expected.GetOffsetPhi());
    EXPECT_EQ(p->GetOffsetTheta(), expected.GetOffsetTheta());
    p->Release();
    // Both edited fields go out together in one write.
    EXPECT_EQ(parameterWrites(), 1);
}

TEST_F(PropertiesSheetTest, UntouchedLimitsAndIntensitiesAreNotWritten) {
    open(215);
    // Some of these values don't survive being shown. Raw intensity 1234567 of 0x444444 is 27.5947
    // percent and shows with two decimals; writing 27.59 back would give about 1234356. The sheet
    // must therefore compare units with its start units and leave the raw value alone when they
    // match.
    const std::pair<double, DWORD> values[] = {
        {0.0, 0}, {0.29, 1234567}, {12.34, 0x222222}, {41.4, 0x444444}, {45.0, 4095}};
    for (const auto& value : values) {
        SCOPED_TRACE(value.first);
        // This writes to the device itself, but drive clears the events afterwards, so that write
        // is not counted below.
        change([&](CParameter& p) {
            p.SetLimit(value.first);
            p.SetIntensity(value.second);
        });
        const Driven run = drive({DialogDriver::Line("key return")}, true);
        EXPECT_EQ(run.failures, 0);
        EXPECT_EQ(parameterWrites(), 0);
    }
}

TEST_F(PropertiesSheetTest, LeavingAFieldClampsIt) {
    open(215);
    // Typing in the next field takes the focus from the one before, and that is what triggers its
    // clamp. After the third step 1105 and 1104 have been left, while 1101 still holds the focus
    // with 300 in it.
    const Driven run =
        drive({DialogDriver::Line("type 1105 12"), DialogDriver::Line("type 1104 -3"),
               DialogDriver::Line("type 1101 300"),
               Expect("clamped",
                      [](tvx::driver::PersonActions& d) {
                          // A clamped offset is shown with three decimals, unlike the four of a
                          // freshly loaded one.
                          EXPECT_EQ(PageText(d.Dialog(), 1105), u"10.000");
                          // The address is not checked yet, because its field has not been left.
                          // The click on 1033 that follows moves the focus, and the cancelled file
                          // dialog keeps anything from being saved.
                          EXPECT_EQ(PageText(d.Dialog(), 1104), u"0.00");
                      }),
               DialogDriver::Line("file cancel"), DialogDriver::Line("click 1033"),
               Expect("address",
                      [](tvx::driver::PersonActions& d) { EXPECT_EQ(PageText(d.Dialog(), 1101), u"127"); }),
               DialogDriver::Line("cancel")},
              true);
    EXPECT_EQ(run.failures, 0);
    // Clamping changes the texts only; cancel discards them.
    EXPECT_EQ(parameterWrites(), 0);
}

TEST_F(PropertiesSheetTest, FirmwareTwoTwelveWritesNoTemperatureControl) {
    open(212);
    // Gives the parameters a regulated temperature, so that the empty field below can't simply
    // come from an unregulated value.
    change([](CParameter& p) { p.SetTemperature(30); });
    const Driven run = drive({Expect("empty",
                                     [](tvx::driver::PersonActions& d) {
                                         EXPECT_EQ(PageText(d.Dialog(), 1111), u"");
                                         EXPECT_EQ(PageCheck(d.Dialog(), 1087), BST_UNCHECKED);
                                         EXPECT_FALSE(PageEnabled(d.Dialog(), 1087));
                                     }),
                              DialogDriver::Line("key return")},
                             true);
    EXPECT_EQ(run.failures, 0);
    IParameter* p = stored();
    ASSERT_NE(p, nullptr);
    // 47 is what TemperatureToWrite gives for no regulation, so the 30 set above must not survive
    // Return.
    EXPECT_EQ(p->GetTemperature(), 47);
    p->Release();
}

TEST_F(PropertiesSheetTest, AFieldEditedBackAfterLoadKeepsTheLoadedValue) {
    open(215);
    TempFolder folder;
    const std::string file = folder.path("moved.par");
    {
        // The copy goes to a file and never through SetParameter, so the device keeps its offsets
        // of 0 and the sheet starts from those.
        IParameter* copy = m_projector->GetParameter();
        ASSERT_NE(copy, nullptr);
        dynamic_cast<CParameter&>(*copy).SetOffsetPhi(5.0);
        dynamic_cast<CParameter&>(*copy).SetOffsetTheta(2.0);
        ASSERT_TRUE(copy->Save(tvx::Utf8ToUtf16(file).c_str()));
        copy->Release();
    }
    // Loading replaces the values behind the sheet but not the start units that fields are
    // compared with. Typing 0 into 1105 matches the start again, so it counts as unedited.
    const Driven run = drive({DialogDriver::Line("file " + file), DialogDriver::Line("click 1031"),
                              Expect("loaded",
                                     [](tvx::driver::PersonActions& d) {
                                         EXPECT_EQ(PageText(d.Dialog(), 1105), u"4.9999");
                                     }), // truncated
                              DialogDriver::Line("type 1105 0"), DialogDriver::Line("key return")},
                             true);
    EXPECT_EQ(run.failures, 0);
    IParameter* p = stored();
    ASSERT_NE(p, nullptr);
    // The tolerance of 1e-5 is narrower than the 1e-4 between 5.0 and the shown 4.9999, so it
    // tells the loaded value from one read out of the text.
    EXPECT_NEAR(p->GetOffsetPhi(), 5.0, 1e-5);      // edited back: the loaded value stays
    EXPECT_NEAR(p->GetOffsetTheta(), 1.9999, 1e-5); // differs from the start: written as shown
    p->Release();
}

TEST_F(PropertiesSheetTest, LinearizationDrawingsAreFreedWithThePage) {
    open(215);
    // Counted before the sheet exists, so that bitmaps already alive elsewhere don't matter.
    const std::size_t before = tvx::LiveBitmapCount();
    const Driven run =
        drive({Tab(1), Expect("drawn", [&](tvx::driver::PersonActions& d) {
                   const HWND page = ActivePage(d.Dialog());
                   // One bitmap for each of the two drawings, and no temporary one left over from
                   // drawing them.
                   EXPECT_EQ(tvx::LiveBitmapCount(), before + 2);
                   for (const auto& [frame, picture] : {std::pair{1022, 1023}, std::pair{1024, 1025}}) {
                       RECT client{};
                       GetClientRect(GetDlgItem(page, frame), &client);
                       // STM_GETIMAGE lends the handle; the page still owns it, so it must not be
                       // deleted here.
                       const auto image = reinterpret_cast<HBITMAP>(
                           SendDlgItemMessageW(page, picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
                       BITMAP size;
                       // GetObjectW returns the number of bytes it filled in, so a null or freed
                       // handle fails here before size is read.
                       ASSERT_EQ(GetObjectW(image, sizeof size, &size), static_cast<int>(sizeof size));
                       // A client rectangle starts at 0,0, so right and bottom are its width and
                       // height.
                       EXPECT_EQ(size.bmWidth, client.right);
                       EXPECT_EQ(size.bmHeight, client.bottom);
                   }
                   // rfind from position 0 tests for a prefix; the slope value that follows is
                   // left open.
                   EXPECT_EQ(PageText(d.Dialog(), 1021).rfind(u"PHI (2021/03/15 12:34:56) Slope: ", 0), 0u);
                   EXPECT_EQ(PageText(d.Dialog(), 1026).rfind(u"THETA (2021/03/15 12:34:56) Slope: ", 0), 0u);
               })});
    EXPECT_EQ(run.failures, 0);
    // The sheet is closed by now, so both drawings must be gone.
    EXPECT_EQ(tvx::LiveBitmapCount(), before);
}

TEST_F(PropertiesSheetTest, AMissingThetaControllerKeepsPhiOnView) {
    open(215);
    ASSERT_TRUE(m_port.Word(kPropertiesAddress, 0x7700, 8, 0x123456)); // its CRC no longer holds
    // Kept outside the steps so that the second check can compare with what the first one saw.
    std::u16string phi;
    const Driven run =
        drive({Tab(3),
               Expect("phi",
                      [&](tvx::driver::PersonActions& d) {
                          EXPECT_EQ(PageCheck(d.Dialog(), 1011), BST_CHECKED);
                          phi = PageText(d.Dialog(), 1101);
                          // Two empty texts would make the later comparison pass for nothing.
                          EXPECT_FALSE(phi.empty());
                      }),
               DialogDriver::Line("click 1012"), Expect("still phi", [&](tvx::driver::PersonActions& d) {
                   // The click does move the radio button to 1012. Only the values stay, because
                   // the theta block can't be read.
                   EXPECT_EQ(PageCheck(d.Dialog(), 1012), BST_CHECKED);
                   EXPECT_EQ(PageText(d.Dialog(), 1101), phi);
               })});
    EXPECT_EQ(run.failures, 0);
}

} // namespace
} // namespace Quorix::Device::Projector

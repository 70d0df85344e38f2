/*
 * Runs the whole configuration, from the access dialog to the closing commands, and compares what
 * reached the simulated device with what the scripted user did. The large table covers single
 * edits, clamping and failing reads, writes and commands, and expects an exact, ordered list of
 * parameter and command ids. The tests after it look at things such a list cannot show: the bytes
 * written, the pages shown, the parameters read and the result code. Each run builds its own
 * scenario, so no test depends on another.
 */
#include "gateway/dialogs/tests/ConfigurationRun.h"

#include <gtest/gtest.h>

#include <functional>

namespace Quorix::Gateway::Ethernet::Testing {
namespace {

using Sim::Gateway::GatewaySpec;
using Sim::Gateway::StoredParameter;

StoredParameter text(const std::string& value) {
    return {std::vector<BYTE>(value.begin(), value.end()), true};
}

// One run of the configuration. The steps follow kOpened, so they start on the Device page, and
// end with ok or cancel so that the sheet closes before the script runs out.
struct Row {
    const char* name;
    // Left empty, the hall gateway is used as it is.
    std::function<void(GatewaySpec&)> change; // of the hall gateway
    std::string steps;                        // after the sheet opened
    std::vector<std::string> changes;
};

TEST(ConfigurationTest, WritesAndCommandsFollowWhatTheUserChanged) {
    // A confirmed sheet starts with command 100000, even when nothing changed; if that fails, no
    // write follows. The tail comes from sendClosingCommands: 100001 for a change, then 100000 and
    // 8000 when a reboot is due as well, or 8001 alone for the defaults. So a new mode gives
    // 100000, 102, 100001, 100000, 8000, while a Quorix timer needs no reboot and stops after
    // 100001.
    const Row rows[] = {
        {"no change", {}, "ok", {"100000"}},
        {"only the mode", {}, "select 1041 3\nok", {"100000", "102", "100001", "100000", "8000"}},
        {"Ethernet page shown, DHCP active",
         {},
         "page Ethernet\nok",
         {"100000", "209", "100001", "100000", "8000"}},
        {"a host name of thirty characters shows whole and stays",
         [](GatewaySpec& g) { g.parameters[203] = text(std::string(30, 'h')); },
         "page Ethernet\nexpect 1102 text " + std::string(30, 'h') + "\nok",
         {"100000", "209", "100001", "100000", "8000"}},
        {"Default and a new name", {}, "check 1053 1\ntype 1102 Hall 4\nok", {"100000", "104", "8001"}},
        {"a Quorix timer only", {}, "page Quorix\ntype 1105 200\nok", {"100000", "904", "100001"}},
        {"Reboot only", {}, "check 1052 1\nok", {"100000", "8000"}},
        {"cancel", {}, "select 1041 3\ncancel", {}},
        {"failed 100000",
         [](GatewaySpec& g) { g.fail.commands.insert(100000); },
         "select 1041 3\nok",
         {"100000 failed"}},
        {"a failed write midway",
         [](GatewaySpec& g) { g.fail.writes.insert(300); },
         "page Communication ports\ntype 1103 6100\ntype 1104 6101\nok",
         {"100000", "300 failed"}},
        {"clamped on focus loss and at apply",
         {},
         "page Communication ports\ntype 1103 70000\ntab\nexpect 1103 text 65535\ntype 1104 80\ntab\n"
         "expect 1104 text 1024\ntype 1105 99999\npage Quorix\ntype 1105 20000\ntab\nexpect 1105 text 10000\n"
         "type 1107 20000\nok",
         {"100000", "300", "301", "302", "904", "1004", "100001", "100000", "8000"}},
        {"values read outside their edits' ranges stay when nobody edits them",
         [](GatewaySpec& g) {
             // Numbers are stored with the high byte first: this is port 80, below the 1024 that a
             // typed port is raised to.
             g.parameters[300] = {{0, 0, 0, 80}, false};
             // 0x4E20 is 20000, twice the highest timer the edit would accept from a person.
             g.parameters[904] = {{0, 0, 0x4E, 0x20}, false};
         },
         "page Communication ports\nexpect 1103 text 80\ntab\npage Quorix\nexpect 1105 text 20000\ntab\nok",
         {"100000"}},
        {"an edit without a number is not written",
         {},
         "page Communication ports\ntype 1103\nok",
         {"100000"}},
        {"a port whose read failed is not written",
         [](GatewaySpec& g) { g.fail.reads.insert(301); },
         "page Communication ports\nexpect 1104 text \nok",
         {"100000"}},
        {"a mode beyond the list is not written",
         [](GatewaySpec& g) {
             // No list entry stands for mode 9, so nothing is selected and 102 must be missing
             // from the writes.
             g.parameters[102] = {{9}, false};
         },
         "expect 1041 selected -1\nok",
         {"100000"}},
        {"a current baud code not usable on its bus: the first rate, written",
         [](GatewaySpec& g) {
             // This is the second bus's baud code, set to an entry which that bus cannot use. The
             // page falls back to the first rate in its list, and since that differs from the
             // device's value it is written without any edit.
             g.parameters[1001] = {{4}, false};
         },
         "page Quorix\nexpect 1042 selected 0\nok",
         {"100000", "1001", "100001"}},
        {"no baud list, no baud code written",
         [](GatewaySpec& g) { g.fail.reads.insert(700); },
         "page Quorix\nexpect 1041 selected -1\nok",
         {"100000"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Sim::Gateway::Scenario scenario = HallScenario();
        if (row.change) {
            // Alters the gateway inside this row's scenario, before RunConfiguration takes its
            // copy.
            row.change(HallGateway(scenario));
        }
        const ConfigurationRun run = RunConfiguration(scenario, std::string(kOpened) + row.steps + "\n");
        // Also 1 for the cancelled row, because a gateway had been chosen by then.
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(run.userSucceeded);
        EXPECT_EQ(run.changes, row.changes);
    }
}

TEST(ConfigurationTest, NameAndPasswordOfTwentyFiveCharactersStayOnAnUnchangedOk) {
    Sim::Gateway::Scenario scenario = HallScenario();
    // Five characters and twenty more make 25. The same string is stored and typed, so Open is
    // enabled only if the dialog compares all of it.
    const std::string password = "hall3" + std::string(20, 'p');
    HallGateway(scenario).parameters[104] = text(std::string(25, 'n'));
    HallGateway(scenario).parameters[1700] = text(password);
    const ConfigurationRun run = RunConfiguration(scenario, "dialog Open ethernet gateway\ntype 1102 " +
                                                                password + "\nexpect 1 enabled\nok\nok\n");
    EXPECT_TRUE(run.userSucceeded);
    // With 100000 as the sole entry, neither the name nor the password was written back.
    EXPECT_EQ(run.changes, std::vector<std::string>{"100000"});
}

// The second list leaves out 57600, which stands just before 115200, so the same rate moves from
// index 4 to index 3.
TEST(ConfigurationTest, EachBusListsTheRatesItCanUseWithItsCurrentRateSelected) {
    // 57600 (entry 4) is usable on the first bus only; both buses run at 115200.
    const ConfigurationRun run = RunConfiguration(
        HallScenario(), std::string(kOpened) + "page Quorix\nexpect 1041 selected 4\n"
                                               "expect 1041 text 115200\nexpect 1042 selected 3\n"
                                               "expect 1042 text 115200\ncancel\n");
    EXPECT_TRUE(run.userSucceeded);
    EXPECT_TRUE(run.changes.empty());
}

TEST(ConfigurationTest, AnAccessDialogThatCannotBeMadeCountsAsCancelled) {
    Sim::Gateway::SimulatedFramework framework(HallScenario());
    framework.Install();
    CControl control;
    // The platform's own library holds no templates.
    EXPECT_EQ(RunEthernetConfiguration(control,
                                       tvx::ModuleFromAddress(reinterpret_cast<const void*>(&GetCursor)),
                                       LANG_NEUTRAL, nullptr),
              0);
    // The run gave up at the access dialog and must leave no adapter or gateway open.
    EXPECT_EQ(framework.OpenObjects(), 0);
}

TEST(ConfigurationTest, ClampedValuesAreWrittenAsShown) {
    const ConfigurationRun run = RunConfiguration(
        HallScenario(), std::string(kOpened) +
                            "page Communication ports\ntype 1103 70000\npage Quorix\ntype 1107 "
                            "20000\ntype 1101 200\ntype 1106 300\nok\n");
    // Keeps the bytes along with the id, because run.changes would not show whether a clamped or a
    // typed value was sent.
    std::vector<std::string> written;
    for (const Sim::Gateway::ParameterCall& call : run.calls) {
        if (call.kind == Sim::Gateway::ParameterCall::Kind::Write) {
            std::string hex;
            for (const BYTE b : call.bytes) {
                hex += "0123456789abcdef"[b >> 4];
                // The high half of the byte went first, so 127 reads "7f" and a four-byte timer of
                // 10000 reads "00002710".
                hex += "0123456789abcdef"[b & 15];
            }
            written.push_back(std::to_string(call.id) + " " + hex);
        }
    }
    // Port 65535, first address 127, timer 10000, cycles 255: the cycles were typed last and are cut at
    // apply, with no focus moved.
    EXPECT_EQ(written, (std::vector<std::string>{"300 0000ffff", "902 7f", "1004 00002710", "905 ff"}));
}

TEST(ConfigurationTest, APageNeverShownReadsAndWritesNothing) {
    const ConfigurationRun run = RunConfiguration(HallScenario(), std::string(kOpened) + "ok\n");
    EXPECT_EQ(run.Shown(), (std::vector<std::string>{"Open ethernet gateway",
                                                     "Ethernet Gateway Configuration", "Device"}));
    // These parameters belong to the other pages, which must not touch the device before they are
    // shown.
    for (const DWORD id : {203u, 209u, 300u, 601u, 700u, 901u, 1600u}) {
        EXPECT_FALSE(run.Read(id)) << id;
    }
    EXPECT_TRUE(run.Read(1902)); // the Device page read to its end
    // The sheet was confirmed, so sendClosingCommands ran and set the arrow, although no flag
    // called for a command.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

TEST(ConfigurationTest, TheGermanDialogsShowTheirCaptions) {
    // The literal is split after \x96 because a hex escape takes in every hex digit that follows,
    // and the two letters f of the caption would become part of it.
    const std::string script = "dialog \xc3\x96"
                               "ffne Ethernet-Zugang\ntype 1102 hall3\nok\ncancel\n";
    // The middle caption stays English in every language: it is the constant kSheetCaption and not
    // part of a template.
    const ConfigurationRun run = RunConfiguration(HallScenario(), script, LANG_GERMAN);
    EXPECT_EQ(run.Shown(), (std::vector<std::string>{"\xc3\x96"
                                                     "ffne Ethernet-Zugang",
                                                     "Ethernet Gateway Configuration", "Ger\xc3\xa4t"}));
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(run.userSucceeded);
}

TEST(ConfigurationTest, CancellingTheAccessDialogChoosesNothing) {
    const ConfigurationRun run = RunConfiguration(HallScenario(), "dialog Open ethernet gateway\ncancel\n");
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.changes.empty());
    EXPECT_EQ(run.Shown(), std::vector<std::string>{"Open ethernet gateway"});
}

TEST(ConfigurationTest, AScriptThatEndsEarlyFailsAndTheDialogsAreCancelled) {
    // The script stops once the sheet is open. The result is still 1, as a gateway was chosen, but
    // the unfinished script counts as a failure of the user.
    const ConfigurationRun run = RunConfiguration(HallScenario(), std::string(kOpened));
    EXPECT_EQ(run.result, 1);
    EXPECT_FALSE(run.userSucceeded);
    EXPECT_TRUE(run.changes.empty());
}

TEST(ConfigurationTest, WithoutAFrameworkControlNothingShows) {
    Sim::Gateway::Scenario scenario = HallScenario();
    // Without a control the run returns 0 before any dialog is made, so an empty script is enough.
    scenario.control = false;
    const ConfigurationRun run = RunConfiguration(scenario, "");
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.Shown().empty());
}

} // namespace
} // namespace Quorix::Gateway::Ethernet::Testing

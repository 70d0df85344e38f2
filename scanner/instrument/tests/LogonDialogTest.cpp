/*
 * Runs the instrument's modal logon dialog against a simulated host living in the same process.
 * The fixture starts the host, presets an old choice on the instrument and clears the recorded
 * message boxes. Each test hands run() a script of steps, which the driver plays while the dialog
 * is open. Afterwards the test compares the dialog's result, the instrument's choice, the message
 * texts and the driver's errors with what it expects.
 */
#include "platform/win32/CommCtrl.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogDriver.h"
#include "scanner/instrument/LuskoResources.h"
#include "scanner/instrument/OVLusko.h"
#include "sim/orvalishost/OrvalisHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using D = tvx::DialogDriver;

constexpr const char* kNoPick =
    "Please Select a valid OV instrument to connect to.\nYou will need to have OV "
    "running and the proper instrument added to the model.";

// The tree copies the label into the buffer supplied here, at most 128 UTF-16 units with the
// terminator. The buffer starts zeroed, so a request that delivers nothing reads as an empty
// string.
std::string itemText(HWND tree, HTREEITEM item) {
    WCHAR buffer[128] = {};
    TVITEMW request{};
    request.mask = TVIF_TEXT | TVIF_HANDLE;
    request.hItem = item;
    request.pszText = buffer;
    request.cchTextMax = 128;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request));
    return tvx::Utf16ToUtf8(buffer);
}

// The relation decides what item means: ignored for TVGN_ROOT, the parent for TVGN_CHILD, the
// previous sibling for TVGN_NEXT. A null result ends the walks below.
HTREEITEM next(HWND tree, UINT relation, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// The instruments listed under the host's row.
std::vector<std::string> instruments(HWND tree) {
    std::vector<std::string> out;
    for (HTREEITEM root = next(tree, TVGN_ROOT, nullptr); root != nullptr;
         root = next(tree, TVGN_NEXT, root)) {
        for (HTREEITEM child = next(tree, TVGN_CHILD, root); child != nullptr;
             child = next(tree, TVGN_NEXT, child)) {
            out.push_back(itemText(tree, child));
        }
    }
    return out;
}

// Texts come in the order recorded since the last ClearRecords, which only the fixture's
// constructor calls, so several runs within one test add up.
std::vector<std::string> logonBoxes() {
    std::vector<std::string> texts;
    for (const tvx::MessageBoxRecord& record : tvx::MessageSink::Instance().Records()) {
        texts.push_back(record.text);
    }
    return texts;
}

// A look at the tree's instruments, kept in `into`.
D::Step look(std::vector<std::string>& into) {
    // The step runs later, inside the modal dialog, and writes through the reference, so the
    // vector must outlive the run.
    return D::Do("look", [&into](tvx::driver::PersonActions& dialog) {
        into = instruments(GetDlgItem(dialog.Dialog(), IDC_BROWSE_TREE));
        return std::string();
    });
}

// A double click on the tree's selected row, as the tree reports it.
D::Step doubleClick() {
    return D::Do("double click", [](tvx::driver::PersonActions& dialog) {
        NMHDR header{};
        header.hwndFrom = GetDlgItem(dialog.Dialog(), IDC_BROWSE_TREE);
        header.idFrom = IDC_BROWSE_TREE;
        header.code = NM_DBLCLK;
        // A tree control tells its parent of a double click through WM_NOTIFY, so the message goes
        // to the dialog. It carries no row: an earlier step must have selected one.
        SendMessageW(dialog.Dialog(), WM_NOTIFY, IDC_BROWSE_TREE, reinterpret_cast<LPARAM>(&header));
        return std::string();
    });
}

class LogonDialogTest : public ::testing::Test {
protected:
    LogonDialogTest() {
        tvx::sim::HostConfig config;
        // By default the dialog lists Lusko and Scan B; showing all adds Feskar, whose last number
        // differs; Cell, whose third number differs, never appears.
        config.instruments = {
            {0, "Lusko", 2, 161}, {1, "Feskar", 2, 72}, {2, "Cell", 5, 161}, {3, "Scan B", 2, 161}};
        m_host = std::make_unique<tvx::sim::OrvalisHost>(config);
        m_address = "127.0.0.1:" + std::to_string(m_host->Port());
        // Neither "Old" nor 7 exists on the host, so a choice left untouched cannot be mistaken
        // for a pick.
        m_instrument.m_chosen = {CString(m_address), "Old", 7};
        tvx::MessageSink::Instance().ClearRecords();
        tvx::MessageSink::Instance().SetMessageBoxAnswers({});
    }

    int run(std::vector<D::Step> steps) {
        // The driver has to exist before the dialog opens, because PopLogonDialog does not return
        // until the script has ended it. Only failed steps are kept, each with its action.
        D driver(D::FromSteps(std::move(steps)), [this](const D::Report& r) {
            if (!r.error.empty()) {
                m_errors.push_back(r.action + ": " + r.error);
            }
        });
        const int result = m_instrument.PopLogonDialog();
        MSG quit;
        // A WM_QUIT left in the thread's queue would end the next modal loop at once, so one is
        // taken out if present.
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        return result;
    }

    std::unique_ptr<tvx::sim::OrvalisHost> m_host;
    std::string m_address;
    OVLusko m_instrument;
    std::vector<std::string> m_errors;
};

TEST_F(LogonDialogTest, PickingAnInstrumentTakesItsHostIndexAndName) {
    struct Case {
        const char* name;
        std::vector<D::Step> steps;
    };
    // Row 0 is the host, rows 1 and 2 the scanner instruments.
    const std::vector<Case> cases = {
        {"ok", {D::Line("select 1001 2"), D::Line("ok")}},
        {"double click", {D::Line("select 1001 2"), doubleClick()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The choice is reset for each case; otherwise the second would pass on the values left by
        // the first.
        m_instrument.m_chosen = {CString(m_address), "Old", 7};
        m_errors.clear();
        EXPECT_EQ(run(c.steps), 1);
        EXPECT_EQ(m_errors, std::vector<std::string>{});
        EXPECT_EQ(std::string(m_instrument.m_chosen.host), m_address);
        EXPECT_EQ(std::string(m_instrument.m_chosen.name), "Scan B");
        // Row 2 is the second listed scanner, yet the index is 3: it is the host's number, not the
        // position in the tree.
        EXPECT_EQ(m_instrument.m_chosen.index, 3);
        EXPECT_EQ(logonBoxes(), std::vector<std::string>{});
    }
}

TEST_F(LogonDialogTest, OkWithoutAPickSaysSoAndStaysThenCancelKeepsTheChoice) {
    std::vector<std::string> shown;
    // The first OK comes with no row picked by the script, the second with the host's own row.
    // Both are refused, and cancel then ends the dialog with 0.
    EXPECT_EQ(run({D::Line("ok"), D::Line("select 1001 0"), D::Line("ok"), look(shown), D::Line("cancel")}),
              0);
    EXPECT_EQ(m_errors, std::vector<std::string>{});
    EXPECT_EQ(logonBoxes(), (std::vector<std::string>{kNoPick, kNoPick}));
    EXPECT_EQ(shown.size(), 2u); // still open after both refusals
    EXPECT_EQ(std::string(m_instrument.m_chosen.name), "Old");
    EXPECT_EQ(m_instrument.m_chosen.index, 7);
}

TEST_F(LogonDialogTest, ShowAllListsEveryInstrumentOfTheKindAndReturnsToTheScanners) {
    std::vector<std::string> first, all, again;
    // The second click on 1020 shortens the list again, so row 2 is Scan B. In the full list row 2
    // would be Feskar.
    EXPECT_EQ(run({look(first), D::Line("click 1020"), look(all), D::Line("click 1020"), look(again),
                   D::Line("select 1001 2"), D::Line("ok")}),
              1);
    EXPECT_EQ(m_errors, std::vector<std::string>{});
    const std::vector<std::string> scanners = {"Lusko (0)", "Scan B (3)"};
    EXPECT_EQ(first, scanners);
    EXPECT_EQ(all, (std::vector<std::string>{"Lusko (0)", "Feskar (1)", "Scan B (3)"}));
    EXPECT_EQ(again, scanners);
    EXPECT_EQ(std::string(m_instrument.m_chosen.name), "Scan B");
}

TEST_F(LogonDialogTest, AFeskarInstrumentListedByShowAllIsNotTaken) {
    // With everything listed, row 1 is Lusko and row 2 Feskar. OK refuses it with the usual
    // message and the dialog stays open, so the script needs the cancel.
    EXPECT_EQ(run({D::Line("click 1020"), D::Line("select 1001 2"), D::Line("ok"), D::Line("cancel")}), 0);
    EXPECT_EQ(m_errors, std::vector<std::string>{});
    EXPECT_EQ(logonBoxes(), std::vector<std::string>{kNoPick});
}

} // namespace

/*
 * Runs a connection dialog against a simulated host on loopback and checks what its instrument
 * tree and name pickers show and what the dialog hands back. The fixture starts the host and
 * points the instrument at it; run opens the dialog modally while a driver plays the steps, so a
 * test regains control only after the dialog has closed. Steps made by look copy the visible rows
 * into the test's vectors during that time. The expectations then read these copies, the fields
 * left in m_dialog and the recorded message boxes. For the cases without an answer, a silent port
 * and a manual clock are used.
 */
#include "platform/hostlink/HostNamePicker.h"
#include "platform/hostlink/OVBrowseTree.h"
#include "platform/hostlink/OVInstBase.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CDialog.h"
#include "platform/win32/Clock.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/driver/DialogDriver.h"
#include "platform/win32/driver/DialogStateJson.h"
#include "sim/common/LoopbackSockets.h"
#include "sim/orvalishost/OrvalisHost.h"
#include "sim/orvalishost/tests/BrowsingTestResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using D = tvx::DialogDriver;

// Used by the dialog and by the expectations, so both compare the same text.
constexpr const char* kNoPick =
    "Please Select a valid OV instrument to connect to.\nYou will need to have OV "
    "running and the proper instrument added to the model.";

class TestInstrument : public OVInstBase {
public:
    TestInstrument() : OVInstBase(1, 1) {}
};

// A host connection dialog as the programs build theirs: the tree of the host's instruments of
// type 154, "Show All Network Components", and the two name pickers.
class ConnectionDialog : public CDialog {
public:
    // The pickers keep a pointer to the instrument, which therefore has to outlive the dialog.
    ConnectionDialog(OVInstBase& instrument, const CString& host, const CString& name)
        : CDialog(IDD_CONNECT), m_collections(&instrument), m_groups(&instrument), m_host(host),
          m_name(name) {}

    OVBrowseTree m_tree;
    CollectionNamePicker m_collections;
    GroupNamePicker m_groups;
    CString m_host;
    CString m_name;
    // Keeps -1 until GetResult stores the index of a picked instrument.
    int m_index = -1;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Control(dx, IDC_TREE, m_tree);
        DDX_Control(dx, IDC_COLLECTION, m_collections);
        DDX_Control(dx, IDC_GROUP, m_groups);
    }

    BOOL OnInitDialog() override {
        // The base call runs DoDataExchange, which attaches the controls to their windows; the
        // tree cannot be used before it.
        CDialog::OnInitDialog();
        // The pick is set before the first refresh, so that the refresh can select its row: with
        // "Jorrin B" given, that row comes up selected.
        m_tree.SetPickInfo(m_host, m_name);
        m_tree.InitializeNoRefresh();
        m_tree.ClearReturnFilterSet();
        // Two separate filters: this one takes kind 2 with type 154 and decides what the filtered
        // list holds and what may be picked. The broadcast filter below takes kind 2 with type 0,
        // which lets every type through, as the Show All listing in the first test shows.
        m_tree.AddItemToReturnFilterSet(2, 154);
        m_tree.SetBroadcastFilters(2, 0);
        m_tree.RefreshFiltered();
        return TRUE;
    }

    void OnOK() override {
        // The base OnOK, which ends the dialog, is reached only when GetResult accepts the
        // selected row. On 0 the dialog stays open behind the message, so another row can be
        // tried; this also covers rows that only Show All lists.
        if (m_tree.GetResult(m_host, m_index, m_name) != 0) {
            CDialog::OnOK();
        } else {
            MessageBox(kNoPick);
        }
    }

    void OnShowAll() {
        if (IsDlgButtonChecked(m_hWnd, IDC_SHOW_ALL) != 0) {
            m_tree.RefreshAll();
        } else {
            m_tree.RefreshFiltered();
        }
    }

    void OnDoubleClick(NMHDR*, LRESULT* result) {
        *result = 0;
        // Takes the same path as the OK button, so a double click on a row that may not be picked
        // also gives the message instead of closing the dialog.
        OnOK();
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ConnectionDialog, CDialog)
ON_BN_CLICKED(IDC_SHOW_ALL, &ConnectionDialog::OnShowAll)
ON_NOTIFY(NM_DBLCLK, IDC_TREE, &ConnectionDialog::OnDoubleClick)
END_MESSAGE_MAP()

std::string itemText(HWND tree, HTREEITEM item) {
    WCHAR buffer[128];
    TVITEMW request;
    // The structure starts uninitialised; the mask tells the control which members to use, here
    // the handle to find the item and the text buffer to fill.
    request.mask = TVIF_TEXT | TVIF_HANDLE;
    request.hItem = item;
    request.pszText = buffer;
    request.cchTextMax = 128;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request));
    return tvx::Utf16ToUtf8(buffer);
}

// For TVGN_CARET and TVGN_ROOT the item plays no part, which is why the callers pass null there. A
// null result ends the loops in rows.
HTREEITEM next(HWND tree, UINT relation, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// The rows as shown, children indented by two blanks; the selected one marked with '*'.
std::vector<std::string> rows(HWND tree) {
    std::vector<std::string> out;
    const HTREEITEM selected = next(tree, TVGN_CARET, nullptr);
    for (HTREEITEM root = next(tree, TVGN_ROOT, nullptr); root != nullptr;
         root = next(tree, TVGN_NEXT, root)) {
        out.push_back(itemText(tree, root) + (root == selected ? "*" : ""));
        for (HTREEITEM child = next(tree, TVGN_CHILD, root); child != nullptr;
             child = next(tree, TVGN_NEXT, child)) {
            out.push_back("  " + itemText(tree, child) + (child == selected ? "*" : ""));
        }
    }
    return out;
}

std::vector<std::string> comboItems(HWND combo) {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        WCHAR buffer[128] = {};
        // CB_GETLBTEXT takes no buffer length, so the entries used in these tests have to stay
        // below 128 characters.
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        out.push_back(tvx::Utf16ToUtf8(buffer));
    }
    return out;
}

std::string windowText(HWND hwnd) {
    WCHAR buffer[128] = {};
    GetWindowTextW(hwnd, buffer, 128);
    return tvx::Utf16ToUtf8(buffer);
}

class HostBrowsingTest : public ::testing::Test {
protected:
    HostBrowsingTest() {
        tvx::sim::HostConfig config;
        // Two instruments match both kind 2 and type 154. Feskar differs only in type and Cell
        // only in kind, so each filter has one entry to drop.
        config.instruments = {
            {0, "Jorrin A", 2, 154}, {1, "Feskar", 2, 72}, {2, "Jorrin B", 2, 154}, {3, "Cell", 5, 154}};
        // Neither the collections nor the groups of "Work" are in alphabetical order here, which
        // lets a test see the sorting done by the combo boxes.
        config.collections = {{"Work", {"Main", "Holes", "Edges"}}, {"Archive", {"Old"}}};
        m_host = std::make_unique<tvx::sim::OrvalisHost>(config);
        m_address = "127.0.0.1:" + std::to_string(m_host->Port());
        m_instrument.m_chosen.host = CString(m_address);
        // The sink is one object for the whole process; without this, boxes() would also return
        // the messages of earlier tests.
        tvx::MessageSink::Instance().ClearRecords();
    }

    // Runs the dialog with the pick and the steps; the dialog's result.
    INT_PTR run(const std::string& pickHost, const std::string& pickName, std::vector<D::Step> steps) {
        // Held in a member, not on the stack, because steps reach into the dialog while it runs
        // and the tests read its fields after it has closed.
        m_dialog = std::make_unique<ConnectionDialog>(m_instrument, CString(pickHost), CString(pickName));
        // The driver has to exist before DoModal, which does not return until a step has closed
        // the dialog. Errors are collected under the name of their action and checked by the tests
        // afterwards.
        D driver(D::FromSteps(std::move(steps)), [this](const D::Report& r) {
            if (!r.error.empty()) {
                m_errors.push_back(r.action + ": " + r.error);
            }
        });
        const INT_PTR result = m_dialog->DoModal();
        MSG quit;
        // Takes a quit message left in the thread's queue, which would otherwise end the message
        // loop of the next dialog at once.
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        return result;
    }

    // A step that keeps what the dialog shows.
    D::Step look(std::vector<std::string>& into, int id) {
        // The vector is captured by reference and filled while the dialog runs, so it must live
        // until run returns.
        return D::Do("look", [&into, id](tvx::driver::PersonActions& dialog) {
            const HWND control = GetDlgItem(dialog.Dialog(), id);
            into = id == IDC_TREE ? rows(control) : comboItems(control);
            if (id != IDC_TREE) {
                // For a combo box the text in its edit part follows as the last entry, for example
                // "text Work", to keep it apart from the list.
                into.push_back("text " + windowText(control));
            }
            return std::string();
        });
    }

    static std::vector<std::string> boxes() {
        std::vector<std::string> texts;
        for (const auto& record : tvx::MessageSink::Instance().Records()) {
            texts.push_back(record.text);
        }
        return texts;
    }

    std::unique_ptr<tvx::sim::OrvalisHost> m_host;
    std::string m_address;
    // Declared before m_dialog and so destroyed after it, which keeps the pickers' pointer valid.
    TestInstrument m_instrument;
    std::unique_ptr<ConnectionDialog> m_dialog;
    std::vector<std::string> m_errors;
};

TEST_F(HostBrowsingTest, TheTreeListsTheInstrumentsOfTheReturnTypesAndShowAllTheRest) {
    std::vector<std::string> filtered;
    std::vector<std::string> all;
    std::string state;
    // Rows count from 0, the host's own. After the click on Show All, row 2 is Feskar, so the
    // first "ok" brings the message and leaves the dialog open; row 1 is Jorrin A, and the second
    // "ok" closes it with index 0.
    const INT_PTR result = run(m_address, "Jorrin B",
                               {look(filtered, IDC_TREE),
                                D::Do("state",
                                      [&](tvx::driver::PersonActions& dialog) {
                                          state = tvx::DialogStateJson(dialog.Dialog());
                                          return std::string();
                                      }),
                                D::Line("click 1114"), look(all, IDC_TREE), D::Line("select 1002 2"),
                                D::Line("ok"), D::Line("select 1002 1"), D::Line("ok")});
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
    const std::vector<std::string> shown{m_address, "  Jorrin A (0)", "  Jorrin B (2)*"}; // the pick selected
    EXPECT_EQ(filtered, shown);
    std::string rowsJson = R"("kind":"tree",)";
    EXPECT_NE(state.find(rowsJson), std::string::npos) << state;
    // Each row is a pair of depth and text, and "selected" counts rows from 0, so 2 means Jorrin
    // B.
    rowsJson = R"("rows":[[0,")";
    rowsJson += m_address;
    // The raw string needs the delimiter x because the text itself contains a closing parenthesis
    // followed by a quote, which would end a plain one.
    rowsJson += R"x("],[1,"Jorrin A (0)"],[1,"Jorrin B (2)"]],"selected":2})x";
    EXPECT_NE(state.find(rowsJson), std::string::npos) << state;
    // Every instrument (kind 2) of any type; "Cell" is of another kind. Nothing picked yet: the
    // refresh listed the pick again.
    const std::vector<std::string> everything{m_address, "  Jorrin A (0)", "  Feskar (1)", "  Jorrin B (2)*"};
    EXPECT_EQ(all, everything);
    EXPECT_EQ(boxes(), std::vector<std::string>{kNoPick}); // Feskar is no type 154 instrument
    EXPECT_EQ(m_dialog->m_host, CString(m_address));
    EXPECT_EQ(m_dialog->m_index, 0);
    EXPECT_EQ(m_dialog->m_name, CString("Jorrin A"));
}

TEST_F(HostBrowsingTest, ADoubleClickOnAnInstrumentIsOk) {
    // Rows 0 and 1 take up two row heights, and 3 more lands just inside row 2, Jorrin B.
    const int y = 2 * kTreeViewRowHeight + 3; // the third row
    const std::string at = " 4 " + std::to_string(y);
    // The pick name is empty, so the selection can come only from the mouse. Windows replaces the
    // second press of a double click with its own message, hence down, up, double, up.
    const INT_PTR result = run(m_address, "",
                               {D::Line("mouse 1002 ldown" + at), D::Line("mouse 1002 lup" + at),
                                D::Line("mouse 1002 ldbl" + at), D::Line("mouse 1002 lup" + at)});
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
    EXPECT_EQ(m_dialog->m_index, 2);
    EXPECT_EQ(m_dialog->m_name, CString("Jorrin B"));
}

TEST_F(HostBrowsingTest, WithoutAnAnswerOnlyTheHostIsShownAndNothingCanBePicked) {
    tvx::ManualClock clock(1000); // the 2 s pass without waiting
    const tvx::ScopedClock scoped(clock);
    tvx::sim::LoopbackPort silent; // takes connections and never answers
    silent.Listen();
    const std::string address = "127.0.0.1:" + std::to_string(silent.Port());
    std::vector<std::string> shown;
    // Row 0 is the host itself and is no valid pick: "ok" brings the message and the dialog stays,
    // so "cancel" is needed to end the run.
    const INT_PTR result =
        run(address, "Jorrin A",
            {look(shown, IDC_TREE), D::Line("select 1002 0"), D::Line("ok"), D::Line("cancel")});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(shown, std::vector<std::string>{address});
    EXPECT_EQ(boxes(), std::vector<std::string>{kNoPick});
    // The clock started at 1000, and the wait of 2000 brings it to at least 3000.
    EXPECT_GE(clock.NowMs(), 3000u);
}

TEST_F(HostBrowsingTest, PickersFillFromTheHostWhenTheyDropDown) {
    std::vector<std::string> collections;
    std::vector<std::string> groups;
    std::vector<std::string> otherGroups;
    // "Work" stands at position 1 of the sorted collections and "Holes" at position 1 of its
    // sorted groups, so the selections depend on the lists having been filled and sorted.
    const INT_PTR result = run(m_address, "Jorrin A",
                               {D::Line("select 1004 1"), look(collections, IDC_COLLECTION),
                                D::Line("select 1001 1"), look(groups, IDC_GROUP),
                                D::Do("archive",
                                      [this](tvx::driver::PersonActions&) {
                                          // Changes the collection behind the picker's back; the
                                          // new groups appear only when the mouse click that
                                          // follows drops the list down again.
                                          m_dialog->m_groups.SetCollectionName("Archive");
                                          return std::string();
                                      }),
                                D::Line("mouse 1001 ldown 4 4"), D::Line("mouse 1001 lup 4 4"),
                                look(otherGroups, IDC_GROUP), D::Line("ok")});
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
    EXPECT_EQ(collections, (std::vector<std::string>{"Archive", "Work", "text Work"})); // sorted by the box
    EXPECT_EQ(groups,
              (std::vector<std::string>{"Edges", "Holes", "Main", "text Holes"})); // the active collection's
    EXPECT_EQ(otherGroups, (std::vector<std::string>{"Old", "text Holes"}));       // the text stays
}

TEST_F(HostBrowsingTest, APickerKeepsItsListWhenTheHostDoesNotAnswer) {
    tvx::ManualClock clock(1000);
    const tvx::ScopedClock scoped(clock);
    tvx::sim::LoopbackPort silent;
    silent.Listen();
    // Set before run builds the dialog: the pickers ask the silent port, while the tree still gets
    // the live host's address as its pick.
    m_instrument.m_chosen.host = CString("127.0.0.1:" + std::to_string(silent.Port()));
    std::vector<std::string> kept;
    const INT_PTR result = run(m_address, "Jorrin A",
                               {D::Do("fill",
                                      [](tvx::driver::PersonActions& dialog) {
                                          // Puts an entry straight into the list, so there is
                                          // something to lose. Had the failed request cleared the
                                          // list, selecting position 0 would find nothing.
                                          SendDlgItemMessageW(dialog.Dialog(), IDC_COLLECTION, CB_ADDSTRING,
                                                              0, reinterpret_cast<LPARAM>(u"Known"));
                                          return std::string();
                                      }),
                                D::Line("select 1004 0"), look(kept, IDC_COLLECTION), D::Line("cancel")});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
    EXPECT_EQ(kept, (std::vector<std::string>{"Known", "text Known"}));
}

} // namespace

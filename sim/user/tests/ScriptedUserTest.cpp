/*
 * Plays short scripts on a modal dialog made from template 100 and compares the reported events
 * with the expected ones. The helper run sets up the ScriptedUser first and then opens the dialog,
 * a call that blocks until orderProc ends it. The steps therefore play while the dialog handles
 * its messages. Once it has closed, run finishes the user and collects the outcome for the test to
 * check.
 */
#include "sim/user/ScriptedUser.h"

#include "platform/win32/CommCtrl.h"
#include "platform/win32/WinRes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Sim::User {
namespace {

// Gives the combo box its three items, numbered 0 to 2, and maps the way the dialog closes to its
// result: 1 for OK, 0 for Cancel.
INT_PTR CALLBACK orderProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        for (const char16_t* item : {u"Small", u"Medium", u"Large"}) {
            SendDlgItemMessageW(dialog, 1041, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
        return TRUE;
    }
    return FALSE;
}

struct UserRun {
    // Neither of orderProc's results, so it can't be mistaken for OK or Cancel.
    INT_PTR result = -1;
    std::vector<std::string> events;
    bool succeeded = false;
};

UserRun run(const std::string& script) {
    UserRun outcome;
    // Must exist before the dialog opens, because it watches dialogs from its construction on. The
    // sink writes to outcome by reference, which works because outcome is declared first and so
    // outlives user.
    ScriptedUser user(ReadUserScript(script), [&](const UserEvent& event) {
        switch (event.kind) {
        case UserEvent::Kind::Dialog:
            outcome.events.push_back("dialog " + event.caption);
            break;
        case UserEvent::Kind::Page:
            outcome.events.push_back("page " + event.caption);
            break;
        case UserEvent::Kind::Expect:
            outcome.events.push_back("expect " + std::to_string(event.line) + (event.ok ? " ok" : " failed"));
            break;
        case UserEvent::Kind::Fault:
            outcome.events.push_back("fault " + std::to_string(event.line) + " " + event.fault);
            break;
        }
    });
    outcome.result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(100), nullptr, orderProc, 0);
    // Called after the dialog has closed and before the outcome is read, since steps still waiting
    // become a fault here.
    user.Finish();
    outcome.succeeded = user.Succeeded();
    return outcome;
}

TEST(ScriptedUserTest, StepsWorkTheControlsAsAPersonWould) {
    const UserRun outcome = run("dialog Order\n"
                                "type 1101 Two pizzas\n"
                                "type 1101 One pizza\n"
                                "select 1041 2\n"
                                "select 1041 1\n"
                                "check 1051 1\n"
                                "address 1071 10.0.0.7\n"
                                "expect 1101 text One pizza\n"
                                "expect 1041 selected 1\n"
                                "expect 1051 checked 1\n"
                                "expect 1071 text 10.0.0.7\n"
                                "expect 1102 disabled\n"
                                "ok\n");
    EXPECT_EQ(outcome.events, (std::vector<std::string>{"dialog Order", "expect 8 ok", "expect 9 ok",
                                                        "expect 10 ok", "expect 11 ok", "expect 12 ok"}));
    EXPECT_EQ(outcome.result, 1);
    EXPECT_TRUE(outcome.succeeded);
}

TEST(ScriptedUserTest, EveryFailureEndsTheRunAndCancelsTheDialog) {
    struct Case {
        const char* script;
        std::vector<std::string> events;
    };
    // Item 3 fails because three items end at number 2. The lone "tab" succeeds, but the script
    // then runs out with the dialog open, which has no line to blame and reports 0. In the last
    // case "ok" closes the dialog, so its second step is left without one.
    const Case cases[] = {
        {"dialog Invoice\nok", {"dialog Order", "fault 1 \"Order\" is shown, not \"Invoice\""}},
        {"type 1102 x\nok", {"dialog Order", "fault 1 control 1102 is disabled"}},
        {"click 7\nok", {"dialog Order", "fault 1 no control 7 is shown"}},
        {"select 1041 3", {"dialog Order", "fault 1 control 1041 has 3 items"}},
        {"page Second", {"dialog Order", "fault 1 no page \"Second\""}},
        {"expect 1051 checked 1\nok", {"dialog Order", "expect 1 failed"}},
        {"tab", {"dialog Order", "fault 0 the script ended with \"Order\" open"}},
        {"ok\ndialog Order", {"dialog Order", "fault 2 no dialog was left for this step"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // That this returns at all shows the dialog was ended, even though the failed scripts
        // never get to their own "ok".
        const UserRun outcome = run(c.script);
        EXPECT_EQ(outcome.events, c.events);
        EXPECT_FALSE(outcome.succeeded);
    }
}

} // namespace
} // namespace Sim::User

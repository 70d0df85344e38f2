// A modal dialog that nothing answers (no script drives it, nobody at the terminal) says so once on
// standard error, by its caption, and then runs as before; one that shows progress needs no answer.
#include "platform/win32/WinRes.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/detail/DialogHooks.h"
#include "platform/win32/tests/TestResources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the caption it is given and ends itself, as a dialog that does its work alone would.
INT_PTR CALLBACK selfEndingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowTextW(dialog, reinterpret_cast<LPCWSTR>(lParam));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        EndDialog(dialog, 5);
        return TRUE;
    }
    return FALSE;
}

INT_PTR showForm(const char16_t* caption, int form = IDD_FORM) {
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(form), nullptr, selfEndingProc,
                           reinterpret_cast<LPARAM>(caption));
}

// What a script driver is to the hooks: an observer that answers.
class AnsweringObserver final : public tvx::detail::ModalObserver {
public:
    AnsweringObserver() { tvx::detail::AddModalObserver(this); }
    ~AnsweringObserver() override { tvx::detail::RemoveModalObserver(this); }
    AnsweringObserver(const AnsweringObserver&) = delete;
    AnsweringObserver& operator=(const AnsweringObserver&) = delete;
    void Shown(HWND) override {}
    void Activity() override {}
    void Closed(HWND) override {}
    bool Answers() const override { return true; }
};

TEST(UnansweredDialogTest, ADialogNothingAnswersSaysOnceThatItWaits) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(showForm(u"Nobody Answers"), 5);
    EXPECT_EQ(showForm(u"Nobody Answers"), 5);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "[Nobody Answers] is open with nobody to answer it (no dialog script, no terminal on standard "
              "input): to answer it, start the program from a terminal (TVX_INTERACTIVE not 0) or drive it "
              "with a dialog script\n");
}

// A dialog with a progress bar ends when its work is done; the status line shows it, and nothing
// needs an answer.
TEST(UnansweredDialogTest, ADialogThatShowsProgressSaysNothing) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(showForm(u"Converting", IDD_STATUS), 5);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(UnansweredDialogTest, ADialogAScriptDrivesSaysNothing) {
    const AnsweringObserver script;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(showForm(u"Driven"), 5);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace

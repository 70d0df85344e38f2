/*
 * Checks how message boxes get their answer, from a script, from a person at the terminal or from
 * a fallback, and how boxes, file dialog answers and beeps are recorded. Scripted answers and
 * records live in the one MessageSink of the process, which the fixture clears around each of its
 * tests. The question tests call AskForButton directly with two callbacks, one that receives the
 * question and one that supplies a typed line, so they need no terminal.
 */
#include "platform/win32/BeepLog.h"
#include "platform/win32/MessageBoxButtons.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/WinUser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        tvx::MessageSink::Instance().ClearRecords();
        tvx::MessageSink::Instance().SetMessageBoxAnswers({});
    }
    // Clearing again afterwards keeps unused answers from reaching a later test that does not use
    // this fixture.
    void TearDown() override { SetUp(); }
};

// The tests run with TVX_INTERACTIVE=0: nobody at the terminal answers.
TEST_F(MessageBoxTest, AnswersComeFromTheScriptElseTheSafeAnswerIsTaken) {
    // The third answer, OK, is used up by a box that has no such button, and the fallback steps
    // in. From the fourth case on the script is empty: Cancel is taken if the box has it, then No,
    // then the default button.
    tvx::MessageSink::Instance().SetMessageBoxAnswers({IDNO, IDCANCEL, IDOK});
    struct Case {
        const char* name;
        UINT type;
        int expected;
    };
    const Case cases[] = {
        {"scripted no", MB_YESNO, IDNO},
        {"scripted cancel", MB_OKCANCEL | MB_ICONWARNING, IDCANCEL},
        {"scripted ok does not fit a yes/no box: its safe answer", MB_YESNO, IDNO},
        {"script used up: cancel before no", MB_YESNOCANCEL, IDCANCEL},
        {"script used up: cancel before the default", MB_RETRYCANCEL, IDCANCEL},
        {"script used up: no before the default", MB_YESNO, IDNO},
        {"script used up: neither, the default", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {"script used up: ok", MB_OK, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Caption", c.type), c.expected);
    }
    EXPECT_EQ(tvx::MessageSink::Instance().Records().size(), std::size(cases));
}

TEST_F(MessageBoxTest, ABoxWithAChoiceThatNobodyAnswersSaysItsAnswer) {
    ::testing::internal::CaptureStderr();
    int tries = 0;
    // A caller that tries again on Yes would go round for ever if the fallback were Yes. The limit
    // of three keeps the test finite in that case.
    while (MessageBoxW(nullptr, u"Could not connect to Orvalis.  Try Again?", u"Feskar", MB_YESNO) == IDYES &&
           tries < 3) {
        ++tries;
    }
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(tries, 0);
    EXPECT_EQ(written, "[Feskar] Could not connect to Orvalis.  Try Again?\n"
                       "[Feskar] Could not connect to Orvalis.  Try Again? -> No (no one to answer: set "
                       "TVX_MSGBOX_ANSWERS)\n");
}

TEST(MessageBoxQuestionTest, APersonChoosesByLetterOrNameAndEnterTakesTheDefault) {
    struct Case {
        const char* name;
        UINT type;
        std::vector<std::string> lines; // what is typed, then the input ends
        // Empty when the input ended before a valid choice was made.
        std::optional<int> answer;
        int questions;
    };
    // Blanks around the input are ignored, so two spaces count as Enter and " C " as Cancel. A
    // reply that names no button of the box asks again: "x" and "maybe" cost one question each,
    // which makes three with the accepted one.
    const Case cases[] = {
        {"a letter", MB_YESNO, {"n"}, IDNO, 1},
        {"Enter: the default", MB_YESNO, {""}, IDYES, 1},
        {"Enter: the second default", MB_YESNO | MB_DEFBUTTON2, {"  "}, IDNO, 1},
        {"wrong keys ask again", MB_YESNOCANCEL, {"x", "maybe", " C "}, IDCANCEL, 3},
        {"a name in any case", MB_OKCANCEL, {"oK"}, IDOK, 1},
        {"abort, retry, ignore", MB_ABORTRETRYIGNORE, {"R"}, IDRETRY, 1},
        {"the end of the input", MB_YESNO, {}, std::nullopt, 1},
        {"a wrong key, then the end", MB_RETRYCANCEL, {"y"}, std::nullopt, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> questions;
        std::size_t next = 0;
        const std::optional<int> answer = tvx::AskForButton(
            c.type, [&](const std::string& question) { questions.push_back(question); },
            [&]() -> std::optional<std::string> {
                return next < c.lines.size() ? std::optional<std::string>(c.lines[next++]) : std::nullopt;
            });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(questions.size(), static_cast<std::size_t>(c.questions));
    }
}

TEST(MessageBoxQuestionTest, TheQuestionNamesEveryButtonByItsLetterAndTheDefault) {
    const std::pair<UINT, const char*> cases[] = {
        {MB_OK, "[O]K (Enter: OK)? "},
        {MB_YESNO, "[Y]es / [N]o (Enter: Yes)? "},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, "[Y]es / [N]o / [C]ancel (Enter: Cancel)? "},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, "[A]bort / [R]etry / [I]gnore (Enter: Retry)? "},
    };
    for (const auto& [type, expected] : cases) {
        std::string asked;
        // The input ends at once, so exactly one question is put and its text can be compared.
        tvx::AskForButton(
            type, [&](const std::string& question) { asked = question; },
            []() -> std::optional<std::string> { return std::nullopt; });
        EXPECT_EQ(asked, expected);
    }
}

TEST_F(MessageBoxTest, EveryBoxIsRecordedAndWrittenToStandardError) {
    ::testing::internal::CaptureStderr();
    MessageBoxW(nullptr, u"File has been successfully read", u"Brivo", MB_OK);
    // The narrow version takes single-byte text, where E9 is an accented e; it is written as the
    // UTF-8 bytes C3 A9. A null caption becomes "Error".
    MessageBoxA(nullptr, "Caf\xE9 ferm\xE9", nullptr, MB_OK);
    const std::string written = ::testing::internal::GetCapturedStderr();
    // One line for each box: with OK as the only button there is no choice, so no answer is
    // announced.
    EXPECT_EQ(written, "[Brivo] File has been successfully read\n[Error] Caf\xC3\xA9 ferm\xC3\xA9\n");
    const auto records = tvx::MessageSink::Instance().Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].caption, "Brivo");
    EXPECT_EQ(records[0].text, "File has been successfully read");
    EXPECT_EQ(records[0].answer, IDOK);
}

TEST_F(MessageBoxTest, AnswerNamesOfTheEnvironmentScript) {
    EXPECT_EQ(tvx::MessageSink::ParseAnswers("yes,no,ok"), (std::vector<int>{IDYES, IDNO, IDOK}));
    EXPECT_EQ(tvx::MessageSink::ParseAnswers(""), std::vector<int>{});
    // An unknown name is skipped and leaves no gap, so "cancel" moves up and answers the second
    // box.
    EXPECT_EQ(tvx::MessageSink::ParseAnswers("retry,bogus,cancel"), (std::vector<int>{IDRETRY, IDCANCEL}));
}

TEST_F(MessageBoxTest, FileDialogAnswersComeInOrderThenCancel) {
    tvx::MessageSink::Instance().SetFileDialogAnswers({"C:\\QZTemp\\a.e57", std::nullopt});
    EXPECT_EQ(tvx::MessageSink::Instance().NextFileDialogAnswer(), "C:\\QZTemp\\a.e57");
    EXPECT_EQ(tvx::MessageSink::Instance().NextFileDialogAnswer(), std::nullopt);
    // An empty script gives the same result as a scripted cancel.
    EXPECT_EQ(tvx::MessageSink::Instance().NextFileDialogAnswer(), std::nullopt);
}

TEST(MessageBeepTest, BeepsAreRecordedInOrder) {
    // Taking the beeps also empties the log, so this drops those of earlier tests.
    tvx::TakeBeeps();
    EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
    EXPECT_TRUE(MessageBeep(MB_OK));
    EXPECT_EQ(tvx::TakeBeeps(), (std::vector<UINT>{0x30, 0}));
}

} // namespace

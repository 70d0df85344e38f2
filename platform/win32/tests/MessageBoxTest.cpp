#include "platform/win32/BeepLog.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/WinUser.h"

#include <gtest/gtest.h>

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        tvx::MessageSink::Instance().ClearRecords();
        tvx::MessageSink::Instance().SetMessageBoxAnswers({});
    }
    void TearDown() override { SetUp(); }
};

TEST_F(MessageBoxTest, AnswersComeFromTheScriptElseFromTheDefaultButton) {
    tvx::MessageSink::Instance().SetMessageBoxAnswers({IDNO, IDCANCEL, IDOK});
    struct Case {
        const char* name;
        UINT type;
        int expected;
    };
    const Case cases[] = {
        {"scripted no", MB_YESNO, IDNO},
        {"scripted cancel", MB_OKCANCEL | MB_ICONWARNING, IDCANCEL},
        {"scripted ok does not fit a yes/no box", MB_YESNO | MB_DEFBUTTON2, IDNO},
        {"script used up: default yes", MB_YESNOCANCEL, IDYES},
        {"script used up: second default", MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {"script used up: ok", MB_OK, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Caption", c.type), c.expected);
    }
    EXPECT_EQ(tvx::MessageSink::Instance().Records().size(), std::size(cases));
}

TEST_F(MessageBoxTest, EveryBoxIsRecordedAndWrittenToStandardError) {
    ::testing::internal::CaptureStderr();
    MessageBoxW(nullptr, u"File has been successfully read", u"Brivo", MB_OK);
    MessageBoxA(nullptr, "Caf\xE9 ferm\xE9", nullptr, MB_OK);
    const std::string written = ::testing::internal::GetCapturedStderr();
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
    EXPECT_EQ(tvx::MessageSink::ParseAnswers("retry,bogus,cancel"), (std::vector<int>{IDRETRY, IDCANCEL}));
}

TEST_F(MessageBoxTest, FileDialogAnswersComeInOrderThenCancel) {
    tvx::MessageSink::Instance().SetFileDialogAnswers({"C:\\QZTemp\\a.e57", std::nullopt});
    EXPECT_EQ(tvx::MessageSink::Instance().NextFileDialogAnswer(), "C:\\QZTemp\\a.e57");
    EXPECT_EQ(tvx::MessageSink::Instance().NextFileDialogAnswer(), std::nullopt);
    EXPECT_EQ(tvx::MessageSink::Instance().NextFileDialogAnswer(), std::nullopt);
}

TEST(MessageBeepTest, BeepsAreRecordedInOrder) {
    tvx::TakeBeeps();
    EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
    EXPECT_TRUE(MessageBeep(MB_OK));
    EXPECT_EQ(tvx::TakeBeeps(), (std::vector<UINT>{0x30, 0}));
}

} // namespace

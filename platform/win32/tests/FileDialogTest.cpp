#include "platform/win32/CommDlg.h"
#include "platform/win32/MessageSink.h"

#include <gtest/gtest.h>

namespace {

TEST(FileDialogTest, AnswersComeFromTheScript) {
    tvx::MessageSink::Instance().SetFileDialogAnswers(
        {"C:\\Orvalis Data\\part.dxf", std::nullopt, "/tmp/long-name.qmt"});
    WCHAR path[260] = {};
    OPENFILENAMEW ofn;
    ofn.lStructSize = 88;
    ofn.lpstrFile = path;
    ofn.nMaxFile = 260;
    ofn.lpstrTitle = u"Load part";
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(std::u16string(path), u"C:\\Orvalis Data\\part.dxf");
    EXPECT_EQ(ofn.nFileOffset, 16);
    EXPECT_EQ(ofn.nFileExtension, 21);
    EXPECT_FALSE(GetSaveFileNameW(&ofn)); // "cancel"
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    ofn.nMaxFile = 8;
    EXPECT_FALSE(GetOpenFileNameW(&ofn)); // does not fit
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    EXPECT_FALSE(GetOpenFileNameW(&ofn)); // nothing left: cancelled
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[Load part] C:\\Orvalis Data\\part.dxf\n[Load part] cancel\n"
              "[Load part] /tmp/long-name.qmt\n[Load part] cancel\n");
}

} // namespace

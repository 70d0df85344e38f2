/*
 * Feeds scripted answers to the open and save dialogs and checks what the caller gets back, what
 * goes to standard error and what is recorded. The answers are held by a single MessageSink shared
 * by all tests, and each dialog uses up the next one.
 */
#include "platform/win32/CommDlg.h"
#include "platform/win32/MessageSink.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(FileDialogTest, AnswersComeFromTheScript) {
    // Three answers for four dialogs: a path, a cancel, a path that will not fit, and then
    // nothing.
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
    // "C:\Orvalis Data\" has 16 characters, so the name starts at index 16; "part." adds 5, which
    // puts the extension at 21.
    EXPECT_EQ(ofn.nFileOffset, 16);
    EXPECT_EQ(ofn.nFileExtension, 21);
    EXPECT_FALSE(GetSaveFileNameW(&ofn)); // "cancel"
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // The third answer has 18 characters and needs a terminator. It is used up although it does
    // not fit, so the next dialog finds the script empty.
    ofn.nMaxFile = 8;
    EXPECT_FALSE(GetOpenFileNameW(&ofn)); // does not fit
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    EXPECT_FALSE(GetOpenFileNameW(&ofn)); // nothing left: cancelled
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[Load part] C:\\Orvalis Data\\part.dxf\n[Load part] cancel\n"
              "[Load part] /tmp/long-name.qmt\n[Load part] cancel\n");
}

TEST(FileDialogTest, EachDialogIsRecordedWithWhatItShowed) {
    tvx::MessageSink& sink = tvx::MessageSink::Instance();
    sink.ClearRecords();
    sink.SetFileDialogAnswers({std::nullopt, "/tmp/out.txt"});
    WCHAR path[260] = {};
    OPENFILENAMEW ofn;
    ofn.lpstrFile = path;
    ofn.nMaxFile = 260;
    // Pairs of name and pattern, ended by an empty string: the last written \0 and the literal's
    // own terminator close the list.
    ofn.lpstrFilter = u"Firmware files\0*.dsp\0All\0*.*\0";
    // Compared as a value only; no such window is created.
    ofn.hwndOwner = reinterpret_cast<HWND>(0x1234);
    ofn.Flags = OFN_FILEMUSTEXIST;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    OPENFILENAMEW save;
    save.lpstrFile = path;
    save.nMaxFile = 260;
    save.lpstrTitle = u"Save file";
    EXPECT_TRUE(GetSaveFileNameW(&save));
    ::testing::internal::GetCapturedStderr();
    const std::vector<tvx::FileDialogRecord> records = sink.FileDialogRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, "open");
    // No title was set, so the record holds the default one.
    EXPECT_EQ(records[0].title, "Open");
    EXPECT_EQ(records[0].filter, (std::vector<std::string>{"Firmware files", "*.dsp", "All", "*.*"}));
    EXPECT_EQ(records[0].owner, reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(records[0].flags, OFN_FILEMUSTEXIST);
    EXPECT_FALSE(records[0].answer.has_value());
    EXPECT_EQ(records[1].kind, "save");
    EXPECT_EQ(records[1].title, "Save file");
    EXPECT_TRUE(records[1].filter.empty());
    EXPECT_EQ(records[1].owner, nullptr);
    EXPECT_EQ(records[1].answer, std::optional<std::string>("/tmp/out.txt"));
    sink.ClearRecords();
    EXPECT_TRUE(sink.FileDialogRecords().empty());
}

} // namespace

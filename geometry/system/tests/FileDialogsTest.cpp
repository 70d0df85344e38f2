/*
 * Checks the open and save dialogs without a user: the message sink is given a queue of answers,
 * and each dialog call takes the next one. The calls must therefore stay in the order of the
 * script. One path buffer is reused throughout, which shows when a call leaves it alone.
 */
#include "geometry/system/user/FileDialogs.h"

#include "platform/win32/MessageSink.h"

#include <gtest/gtest.h>

#include <string>

namespace System::User {
namespace {

TEST(FileDialogsTest, OpenAndSaveAreAnsweredFromTheScript) {
    // 6 + 260 + 4 = 270 characters, too long for the path buffer.
    const std::string tooLong = "/data/" + std::string(260, 'p') + ".dxf";
    tvx::MessageSink::Instance().SetFileDialogAnswers(
        {"C:\\Orvalis Data\\part.dxf", std::nullopt, "C:\\QZTemp\\result.txt", tooLong});
    WCHAR path[kPathCapacity] = {};
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(OpenFileDialog(u"Load part", path, nullptr, nullptr));
    EXPECT_EQ(std::u16string(path), u"C:\\Orvalis Data\\part.dxf");
    EXPECT_FALSE(SaveFileDialog(u"Save results", path)); // cancelled
    // A cancelled dialog keeps the earlier path in the buffer.
    EXPECT_EQ(std::u16string(path), u"C:\\Orvalis Data\\part.dxf");
    EXPECT_TRUE(SaveFileDialog(u"Save results", path));
    EXPECT_EQ(std::u16string(path), u"C:\\QZTemp\\result.txt");
    EXPECT_FALSE(OpenFileDialog(u"Load part", path, u"DXF\0*.dxf\0", nullptr)); // beyond 260 characters
    // The refused long path is still logged.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[Load part] C:\\Orvalis Data\\part.dxf\n[Save results] cancel\n"
              "[Save results] C:\\QZTemp\\result.txt\n[Load part] " +
                  tooLong + "\n");
}

} // namespace
} // namespace System::User

// Pictures of a driven program's windows: the driver asks after a step and the program, started with
// the channel in its environment, answers with the pictures it wrote. Here this process plays the
// program on its main thread (Qt's), a second thread the driver.
#include "platform/win32/ProgramPictures.h"
#include "platform/win32/Display.h"
#include "platform/win32/WinUser.h"
#include "testing/ScopedVariable.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using tvx::ProgramPictures;
using tvx::test::ScopedVariable;

// The program's end of a channel, as the program would find it in its environment.
int programEnd(const ProgramPictures::Environment& environment) {
    for (const auto& [name, value] : environment) {
        if (name == "TVX_PICTURES_FD") {
            return std::stoi(value);
        }
    }
    return -1;
}

TEST(ProgramPictures, TheProgramDrawsItsShownWindowsWhenAskedAndRefusesStemsThatLeaveTheFolder) {
    const tvx::test::TempFolder folder;
    ProgramPictures::Environment environment;
    std::string error;
    const std::unique_ptr<ProgramPictures> driver =
        ProgramPictures::Open(folder.path(""), environment, error);
    ASSERT_NE(driver, nullptr) << error;
    // The program's inherited copy of its end; the driver's own copy closes once it started.
    const ScopedVariable channel("TVX_PICTURES_FD", std::to_string(::dup(programEnd(environment))));
    const ScopedVariable pictures("TVX_PICTURES_DIR", folder.path(""));
    const ScopedVariable platform("QT_QPA_PLATFORM", std::nullopt);
    driver->ProgramStarted();
    ASSERT_TRUE(tvx::StartDisplay());
    // Not handed on to what the program starts.
    EXPECT_EQ(std::getenv("TVX_PICTURES_FD"), nullptr);

    const HWND window = CreateWindowExW(0, u"STATIC", u"Shown", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                        120, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    std::atomic<bool> asked{false};
    struct Answer {
        std::optional<int> count;
        std::string error;
    };
    std::vector<Answer> answers;
    std::thread asking([&] {
        for (const std::string& stem :
             std::vector<std::string>{"step-001", "../step-002", std::string(100, 'a'), "step-003",
                                      std::string(300, 'a'), "step-004"}) {
            Answer answer;
            answer.count = driver->Ask(stem, 30000, answer.error);
            answers.push_back(answer);
        }
        asked = true;
        PostMessageW(window, WM_NULL, 0, 0);
    });
    MSG msg;
    while (!asked && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
    }
    asking.join();

    const std::string refused =
        "the program answered \"error: a file stem of letters, digits, '-', '_' and '.' "
        "was expected\"";
    const std::vector<std::pair<std::optional<int>, std::string>> expected{
        {1, ""},
        {std::nullopt, refused},
        {std::nullopt, refused},
        {1, ""},
        // A request past any stem's length ends the channel.
        {std::nullopt, "the program answered \"error: a request longer than 128 bytes\""},
        {std::nullopt, ""},
    };
    ASSERT_EQ(answers.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(answers[i].count, expected[i].first) << i;
        EXPECT_EQ(answers[i].error, expected[i].second) << i;
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path(""))) {
        files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"step-001-1.png", "step-003-1.png"}));
    std::ifstream png(folder.path("step-001-1.png"), std::ios::binary);
    std::string signature(8, '\0');
    png.read(signature.data(), 8);
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
    DestroyWindow(window);
}

// The driver's side alone, against a program end this test answers by hand.
TEST(ProgramPictures, AnEndedSilentOrConfusedProgramGivesNoCount) {
    struct Case {
        const char* what;
        std::string answer; // written before the question; empty: none
        bool hangUp;
        const char* error;
    };
    for (const Case& c :
         {Case{"ended", "", true, ""}, Case{"silent", "", false, "the program did not answer within 100 ms"},
          Case{"confused", "two\n", false, "the program answered \"two\""},
          Case{"rambling", std::string(200, '7'), false,
               "the program answered more than 128 bytes in a line"}}) {
        ProgramPictures::Environment environment;
        std::string error;
        const std::unique_ptr<ProgramPictures> driver = ProgramPictures::Open("/nowhere", environment, error);
        ASSERT_NE(driver, nullptr) << error;
        const int program = ::dup(programEnd(environment));
        driver->ProgramStarted();
        ASSERT_EQ(::write(program, c.answer.data(), c.answer.size()), static_cast<ssize_t>(c.answer.size()));
        if (c.hangUp) {
            ::close(program);
        }
        EXPECT_EQ(driver->Ask("step-001", 100, error), std::nullopt) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        if (!c.hangUp) {
            ::close(program);
        }
    }
}

} // namespace

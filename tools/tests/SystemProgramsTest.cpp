// The system programs as a person starts them from a shell, with nobody at the terminal: a lone
// --help or -h says how each is started and ends with 0 without starting it, and an instrument
// program whose host cannot be reached asks "Try Again?" once, takes No and ends with 1.
#include "testing/RunCommand.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using tvx::test::CommandLine;
using tvx::test::CommandRun;
using tvx::test::RunCommand;

struct Program {
    std::string name;
    const char* path;
};

// Started with standard input from /dev/null; `timeout` ends a program that would wait for ever.
CommandRun startAlone(const Program& program, const std::vector<std::string>& arguments) {
    return RunCommand("timeout 60 " + CommandLine(program.path, arguments) + " </dev/null",
                      {.errors = tvx::test::ErrorOutput::keep});
}

TEST(SystemProgramsTest, ALoneHelpSaysHowTheProgramIsStartedAndDoesNotStartIt) {
    const tvx::test::ScratchEnvironment scratch;
    const Program programs[] = {{"brivo", BRIVO},
                                {"mirra", MIRRA},
                                {"jorrin", JORRIN},
                                {"feskar", FESKAR},
                                {"hulva", HULVA},
                                {"lusko", LUSKO},
                                {"hostlink-echo-instrument", ECHO_INSTRUMENT}};
    for (const Program& program : programs) {
        for (const char* asked : {"--help", "-h"}) {
            SCOPED_TRACE(program.name + " " + asked);
            const CommandRun run = startAlone(program, {asked});
            EXPECT_EQ(run.exit, 0);
            EXPECT_EQ(run.errors, "");
            EXPECT_EQ(run.text.rfind(program.name + ": ", 0), 0U) << run.text;
            for (const std::string& part :
                 {"\nusage: " + program.name, std::string("\nexample: "), std::string("TVX_MSGBOX_ANSWERS "),
                  std::string("TVX_FILEDIALOG_ANSWERS "), std::string("TVX_INTERACTIVE "),
                  std::string("\nExit code: 0 done, 1 failed.\n")}) {
                EXPECT_NE(run.text.find(part), std::string::npos) << part << " in\n" << run.text;
            }
        }
    }
    // Not started: none of them wrote its settings.
    EXPECT_FALSE(std::filesystem::exists(scratch.settingsFolder()));
}

TEST(SystemProgramsTest, AnInstrumentProgramWhoseHostCannotBeReachedEndsAfterOneQuestion) {
    const tvx::test::ScratchEnvironment scratch;
    // A port that refuses every connection: bound, never listening.
    const int refusing = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(refusing, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(refusing, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string host = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    const Program programs[] = {{"Feskar", FESKAR},
                                {"Lusko", LUSKO},
                                {"Jorrin", JORRIN},
                                {"Hulva", HULVA},
                                {"hostlink-echo-instrument", ECHO_INSTRUMENT}};
    for (const Program& program : programs) {
        SCOPED_TRACE(program.path);
        const CommandRun run = startAlone(program, {"-ovhost", host, "-ovindex", "1"});
        EXPECT_EQ(run.exit, 1);
        EXPECT_EQ(run.text, "");
        const std::string box = "[" + program.name + "] Could not connect to Orvalis.  Try Again?";
        EXPECT_EQ(run.errors, box + "\n" + box + " -> No (no one to answer: set TVX_MSGBOX_ANSWERS)\n");
    }
    close(refusing);
}

} // namespace

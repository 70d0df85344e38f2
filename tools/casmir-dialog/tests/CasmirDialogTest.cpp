#include "testing/TempFolder.h"
#include "tools/casmir-dialog/DialogSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

using tvx::test::TempFolder;

std::vector<std::string> runTool(const std::vector<std::string>& arguments, const std::string& script,
                                 int& exitCode) {
    TempFolder folder;
    const std::string path = folder.path("script.txt");
    std::ofstream(path) << script;
    std::vector<std::string> all = arguments;
    all.push_back(path);
    std::string error;
    const std::optional<CasmirDialog::Options> options = CasmirDialog::ParseOptions(all, error);
    EXPECT_TRUE(options.has_value()) << error;
    std::FILE* out = std::tmpfile();
    exitCode = options ? CasmirDialog::Run(*options, out) : 2;
    std::rewind(out);
    std::vector<std::string> lines;
    char buffer[1 << 16];
    std::string line;
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            lines.push_back(line);
            line.clear();
        }
    }
    std::fclose(out);
    return lines;
}

TEST(CasmirDialogTest, AHeldRemoteKeyMovesTheFigureAsTheReadmeShows) {
    int exitCode = -1;
    const std::vector<std::string> lines = runTool(
        {"ProjectorCalibrationDialog"}, "click 1081\nremote 6 6 5\nremote 254 6\nwait 400\n", exitCode);
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(lines.size(), 6u); // step 0, four steps, the end
    const std::string& afterWait = lines[4];
    EXPECT_NE(afterWait.find(R"("step": 4, "action": "wait 400", "t": 400)"), std::string::npos) << afterWait;
    EXPECT_NE(afterWait.find(R"({"id":1101,"kind":"edit","text":"5.0000")"), std::string::npos);
    EXPECT_NE(afterWait.find(R"("op":"Transact","frame":"31 )"), std::string::npos); // the figure's frames
    EXPECT_EQ(lines[5].rfind(R"({"event": "end", "result": 0, "calibration": {"points": [{"name": "P1")", 0),
              0u)
        << lines[5];
}

TEST(CasmirDialogTest, AScriptThatCannotBeReadFailsTheRun) {
    std::string error;
    const std::optional<CasmirDialog::Options> options =
        CasmirDialog::ParseOptions({"ProjectorCalibrationDialog", "/nonexistent/script.txt"}, error);
    ASSERT_TRUE(options.has_value()) << error;
    std::FILE* out = std::tmpfile();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(CasmirDialog::Run(*options, out), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "casmir-dialog: cannot read /nonexistent/script.txt\n");
    EXPECT_EQ(std::ftell(out), 0);
    std::fclose(out);
}

TEST(CasmirDialogTest, AStepAPersonCouldNotDoFailsTheRun) {
    int exitCode = -1;
    const std::vector<std::string> lines =
        runTool({"CalibrationObjectReferencePlaneDialog", "--language", "7"}, "click 4711\nok\n", exitCode);
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[1].find(R"("error": "control 4711 does not exist")"), std::string::npos) << lines[1];
    EXPECT_NE(lines[3].find(R"("result": 1, "object": {"targets": [{"name": "P1")"), std::string::npos)
        << lines[3];
    std::string error;
    EXPECT_FALSE(CasmirDialog::ParseOptions({"X", "--pose", "1 2"}, error).has_value());
    EXPECT_FALSE(CasmirDialog::ParseOptions({"X", "--language", "9"}, error).has_value());
}

TEST(CasmirDialogTest, TheConfigurationDialogStoresALowerIntensity) {
    int exitCode = -1;
    const std::vector<std::string> lines =
        runTool({"ProjectorConfigurationDialog", "--firmware", "212"}, "spin 1007 down\nok\n", exitCode);
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find(R"({"id":1021,"kind":"static","text":"Version: 2.12")"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find(R"({"id":1102,"kind":"edit","text":"99")"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(R"("op":"WriteMemory")"), std::string::npos) << lines[2];
    const std::string end = R"({"event": "end", "result": 1, "parameter": ")";
    ASSERT_EQ(lines[3].rfind(end, 0), 0u) << lines[3];
    EXPECT_EQ(lines[3].size(), end.size() + 150 * 3 - 1 + 2); // 150 bytes in hex, the closing quote and brace
}

TEST(CasmirDialogTest, TheOpenDialogWritesTheChosenRecord) {
    int exitCode = -1;
    const std::vector<std::string> lines =
        runTool({"ProjectorOpenDialog", "--devices", "2,5", "--capacity", "2"}, "wait 2100\nok\n", exitCode);
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(lines.size(), 4u); // step 0, two steps, the end
    EXPECT_NE(lines[3].find(
                  R"("result": 1, "records": [{"address": 5, "firmware": 215, "serial": "KS000005", )"
                  R"("bytes": "05 D7 00 4B 00 53 00 30 00 30 00 30 00 30 00 30 00 35 00 00 00 00 00"}], )"),
              std::string::npos)
        << lines[3];
    std::string error;
    for (const char* devices : {"", "0", "2,128", "2,,5", "x"}) {
        EXPECT_FALSE(CasmirDialog::ParseOptions({"X", "--devices", devices}, error).has_value()) << devices;
    }
}

TEST(CasmirDialogTest, TheStatusSheetShowsNineChecksumsOnItsSixthPage) {
    int exitCode = -1;
    const std::vector<std::string> lines =
        runTool({"ProjectorStatusDialog", "--firmware", "213"}, "page 5\nwait 1000\n", exitCode);
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(
        lines[0].find(R"("pages":["Common","Remote control","Target tracking","Projection","Mainboard",)"
                      R"("Checksums"],"page":0)"),
        std::string::npos)
        << lines[0];
    const std::string& shown = lines[2];
    EXPECT_NE(shown.find(R"("page":5)"), std::string::npos) << shown;
    EXPECT_NE(shown.find(R"("cursor": [])"), std::string::npos) << shown;
    const std::regex checksum(R"(\{"id":11(0[1-9]),"kind":"edit","text":"[0-9A-F]{8}")");
    EXPECT_EQ(
        std::distance(std::sregex_iterator(shown.begin(), shown.end(), checksum), std::sregex_iterator()), 9)
        << shown;
    EXPECT_NE(runTool({"ProjectorStatusDialog"}, "page 9\n", exitCode)[1].find(
                  R"("error": "page 9 cannot be shown")"),
              std::string::npos);
}

TEST(CasmirDialogTest, BitmapStaticsAreWrittenAsFiles) {
    TempFolder folder;
    int exitCode = -1;
    const std::vector<std::string> lines =
        runTool({"ProjectorPropertiesDialog", "--bitmaps", folder.path("")}, "page 1\n", exitCode);
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(lines.size(), 3u);
    const std::string file = folder.path("") + "/Linearization table-1023.bmp";
    EXPECT_NE(lines[1].find(R"("width":)"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(R"("file":")" + file + "\""), std::string::npos) << lines[1];
    std::ifstream bmp(file, std::ios::binary);
    char magic[2] = {};
    bmp.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM");
}

} // namespace

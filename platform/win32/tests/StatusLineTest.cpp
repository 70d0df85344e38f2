#include "platform/win32/StatusLine.h"
#include "platform/win32/TextConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tvx::FitStatusLine;
using tvx::StatusPart;
using tvx::StatusPartKind;

constexpr const char* kProgress = "[#########-----------] 45%";
constexpr const char* kShortFile = "E57 file: a.e57";
constexpr const char* kLongFile = "E57 file: /data/scans/2024/factory-hall/north-wing/station-07.e57";
constexpr const char* kUtf8File = "E57 file: /données/Größenprüfung/Übersicht/Ærøskøbing/naïve-scan.e57";

std::string veryLongFile() {
    std::string file = "E57 file: /mnt";
    for (int level = 0; level < 30; ++level) {
        file += "/folder-" + std::to_string(level);
    }
    return file + "/station-07.e57";
}

// The parts of a reader's conversion dialog, the counters padded as the dialog writes them.
std::vector<StatusPart> readerParts(const std::string& file) {
    return {
        {StatusPartKind::Caption, "Brivo"},
        {StatusPartKind::Text, "Client address: 127.0.0.1:5000"},
        {StatusPartKind::Text, file},
        {StatusPartKind::Progress, kProgress},
        {StatusPartKind::Text, "Elapsed Time:     12.345 seconds"},
        {StatusPartKind::Text, "Scan:  2"},
        {StatusPartKind::Text, "Valid Points"},
        {StatusPartKind::Text, "         1234567"},
        {StatusPartKind::Text, "Invalid Points"},
        {StatusPartKind::Text, "              89"},
        {StatusPartKind::Text, "Total Points"},
        {StatusPartKind::Text, "         1234656"},
    };
}

// Columns of text without East-Asian wide characters: one per code point.
std::size_t codePoints(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

TEST(StatusLineTest, ProgressAndCountersStayWholeAndTheLineFits) {
    const std::string veryLong = veryLongFile();
    for (const std::size_t columns : {40u, 80u, 200u}) {
        for (const std::string& file :
             {std::string(kShortFile), std::string(kLongFile), veryLong, std::string(kUtf8File)}) {
            SCOPED_TRACE(std::to_string(columns) + " columns, " + file);
            const std::string line = FitStatusLine(readerParts(file), columns);
            EXPECT_LE(codePoints(line), columns);
            EXPECT_EQ(tvx::Utf16ToUtf8(tvx::Utf8ToUtf16(line)), line); // no UTF-8 sequence cut
            EXPECT_NE(line.find(kProgress), std::string::npos);
            const std::vector<std::string> words = wordsOf(line);
            for (const char* counter : {"1234567", "89"}) {
                EXPECT_NE(std::find(words.begin(), words.end(), counter), words.end()) << counter;
            }
            if (columns >= 80) {
                EXPECT_NE(std::find(words.begin(), words.end(), "1234656"), words.end());
                EXPECT_EQ(line.rfind("[Brivo] ", 0), 0u);
            }
            if (columns == 200) {
                EXPECT_NE(
                    line.find("Elapsed Time: 12.345 seconds Scan: 2 Valid Points 1234567 Invalid Points 89 "
                              "Total Points 1234656"),
                    std::string::npos);
            }
        }
    }
}

TEST(StatusLineTest, LinesOfAReaderDialog) {
    struct Case {
        std::size_t columns;
        const char* file;
        const char* line;
    };
    const Case cases[] = {
        {40, kLongFile, "[#########-----------] 45% 1234567 89"},
        {80, kLongFile,
         "[Brivo] Client\u2026:5000 E57 fi\u202607.e57 [#########-----------] 45% 1234567 89 1234656"},
        {200, kLongFile,
         "[Brivo] Client address: 127.0.0.1:5000 E57 file: /data/sc\u2026ing/station-07.e57 "
         "[#########-----------] 45% Elapsed Time: 12.345 seconds Scan: 2 Valid Points 1234567 "
         "Invalid Points 89 Total Points 1234656"},
        {200, kShortFile,
         "[Brivo] Client address: 127.0.0.1:5000 E57 file: a.e57 [#########-----------] 45% "
         "Elapsed Time: 12.345 seconds Scan: 2 Valid Points 1234567 Invalid Points 89 Total Points 1234656"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        EXPECT_EQ(FitStatusLine(readerParts(c.file), c.columns), c.line);
    }
}

TEST(StatusLineTest, ShortensInTheMiddleWithoutCuttingNumbersOrCharacters) {
    struct Case {
        const char* text;
        std::size_t columns;
        const char* shortened;
    };
    const Case cases[] = {
        {"Client address: 127.0.0.1:5000", 12, "Client\u2026:5000"},
        {"Scan 1234567890 of file", 12, "Scan \u2026 file"},
        {"Elapsed Time: 12.345 seconds", 20, "Elapsed Ti\u2026 seconds"},
        {"Größenprüfung/Übersicht", 12, "Größen\u2026sicht"},
        {"\u6e2c\u91cf\u30c7\u30fc\u30bf/scan.e57", 12, "\u6e2c\u91cf\u30c7\u2026n.e57"},
        {"\u6e2c\u91cf\u30c7\u30fc\u30bf/scan.e57", 14, "\u6e2c\u91cf\u30c7\u2026an.e57"},
        {"Client\taddress:\r\n\x1b[1m  host  ", 200, "Client address: [1m host"},
        {"ab\xff"
         "cd\xe2\x80",
         200, "ab\uFFFDcd\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const StatusPart part{StatusPartKind::Text, c.text};
        EXPECT_EQ(FitStatusLine({&part, 1}, c.columns), c.shortened);
    }
}

TEST(StatusLineTest, PartsAreDroppedLeastImportantFirst) {
    const std::vector<StatusPart> parts = {
        {StatusPartKind::Caption, "Brivo"},
        {StatusPartKind::Text, "A text that is long enough to be shortened"},
        {StatusPartKind::Progress, kProgress},
        {StatusPartKind::Text, "42"},
    };
    struct Case {
        std::size_t columns;
        const char* line;
    };
    const Case cases[] = {
        {0, ""},
        {25, "[Brivo] A text \u2026rtened 42"}, // the progress does not fit, the rest does
        {36, "[#########-----------] 45% 42"},
        {37, "[Brivo] [#########-----------] 45% 42"},
        {50, "[Brivo] A text\u2026tened [#########-----------] 45% 42"},
        {60, "[Brivo] A text that\u2026 shortened [#########-----------] 45% 42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        EXPECT_EQ(FitStatusLine(parts, c.columns), c.line);
    }
}

} // namespace

/*
 * Feeds lists of status parts to FitStatusLine and compares the one line it returns, over widths
 * from 0 to 200 columns. The expected lines show the order of sacrifice as room shrinks: long
 * texts are shortened in the middle or left out, while numbers appear whole or not at all. Most
 * tests call the free function, where each call stands alone. The last one keeps a
 * StatusLineLayout across calls, so there each result depends on the lines fitted before it.
 */
#include "platform/win32/StatusLine.h"
#include "platform/win32/TextConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tvx::FitStatusLine;
using tvx::StatusLineLayout;
using tvx::StatusPart;
using tvx::StatusPartKind;

constexpr const char* kProgress = "[####------] 45%";
constexpr const char* kShortFile = "E57 file: a.e57";
constexpr const char* kLongFile = "E57 file: /data/scans/2024/factory-hall/north-wing/station-07.e57";
// Accented letters take two bytes in UTF-8, so a width or a cut counted in bytes rather than
// characters shows up with this text.
constexpr const char* kUtf8File = "E57 file: /données/Größenprüfung/Übersicht/Ærøskøbing/naïve-scan.e57";

// Builds a text of 319 characters: 14 at the start, 10 folders of 9, 20 folders of 10 and 15 for
// the file name. It is wider than the widest line tested, 200 columns, so it can't appear whole in
// any of them.
std::string veryLongFile() {
    std::string file = "E57 file: /mnt";
    for (int level = 0; level < 30; ++level) {
        file += "/folder-" + std::to_string(level);
    }
    return file + "/station-07.e57";
}

// The parts of a reader's conversion dialog, the counters padded as the dialog writes them and labelled
// by the static texts beside them; a final line adds the elapsed time.
std::vector<StatusPart> readerParts(const std::string& file, bool final = false) {
    // The runs of spaces inside these texts are part of the test: the expected lines hold single
    // spaces, as in "Elapsed Time: 12.345 seconds". The third field is the label of a counter,
    // which the line shows in short form, "Valid Points" as "valid".
    std::vector<StatusPart> parts = {
        {StatusPartKind::Caption, "Brivo"},
        {StatusPartKind::Text, "Client address: 127.0.0.1:5000"},
        {StatusPartKind::Text, file},
        {StatusPartKind::Progress, kProgress},
        {StatusPartKind::Text, "Elapsed Time:     12.345 seconds"},
        {StatusPartKind::Text, "Scan:  2"},
        {StatusPartKind::Text, "         1234567", "Valid Points"},
        {StatusPartKind::Text, "              89", "Invalid Points"},
        {StatusPartKind::Text, "         1234656", "Total Points"},
    };
    if (final) {
        parts.push_back({StatusPartKind::Elapsed, "done in 12.3 s"});
    }
    return parts;
}

// Columns of text without East-Asian wide characters: one per code point.
std::size_t codePoints(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes have the top bits 10, so masking with 0xC0 gives 0x80 and they
        // add nothing. The ellipsis is three bytes but counts as one column. Wide characters take
        // two columns, so this count doesn't suit them.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// Splitting at white space lets a counter be compared as a whole word. A plain search for "89"
// would also succeed inside a longer run of digits.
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
            // A cut sequence would turn into U+FFFD on the way to UTF-16 and come back as
            // different bytes, so equality shows that each sequence is complete.
            EXPECT_EQ(tvx::Utf16ToUtf8(tvx::Utf8ToUtf16(line)), line); // no UTF-8 sequence cut
            EXPECT_NE(line.find(kProgress), std::string::npos);
            const std::vector<std::string> words = wordsOf(line);
            for (const char* counter : {"1234567", "89", "1234656"}) {
                EXPECT_NE(std::find(words.begin(), words.end(), counter), words.end()) << counter;
            }
            // The progress and the labelled counters need 55 columns, and the caption with its
            // space 8 more, 63 in all. So both checks hold at 80 columns but can't at 40.
            if (columns >= 80) {
                EXPECT_NE(line.find("valid 1234567 invalid 89 total 1234656"), std::string::npos);
                // Searching backwards from position 0 can match only at the start of the line, so
                // this tests for a prefix.
                EXPECT_EQ(line.rfind("[Brivo] ", 0), 0u);
            }
        }
    }
}

TEST(StatusLineTest, LinesOfAReaderDialog) {
    const std::string veryLong = veryLongFile();
    struct Case {
        std::size_t columns;
        std::string file;
        bool final;
        const char* line;
    };
    // The progress takes 16 columns and the labelled counters 38, with a space between them 55. At
    // 54 the labels go, and the 35 columns left in use make room for the caption and the scan. At
    // 80 the address gets what remains, 80 - 55 - 8 - 1 = 16 columns. In the final line at 40,
    // progress, first counter and elapsed time use 39, so the counter 89 no longer fits.
    const Case cases[] = {
        {40, kLongFile, false, "[####------] 45% 1234567 89 1234656"},
        // The labels go first when the columns run short, all together.
        {54, kLongFile, false, "[Brivo] [####------] 45% Scan: 2 1234567 89 1234656"},
        {55, kLongFile, false, "[####------] 45% valid 1234567 invalid 89 total 1234656"},
        {80, kLongFile, false,
         "[Brivo] Client add\u2026:5000 [####------] 45% valid 1234567 invalid 89 total 1234656"},
        {200, kLongFile, false,
         "[Brivo] Client address: 127.0.0.1:5000 E57 file: "
         "/data/scans/2024/factory-hall/north-wing/station-07.e57 "
         "[####------] 45% Elapsed Time: 12.345 seconds Scan: 2 valid 1234567 invalid 89 total 1234656"},
        {200, veryLong, false,
         "[Brivo] Client address: 127.0.0.1:5000 E57 file: /mnt/folder-0/folder-1/f\u2026older-28/folder-29/"
         "station-07.e57 [####------] 45% Elapsed Time: 12.345 seconds Scan: 2 valid 1234567 invalid 89 "
         "total 1234656"},
        {40, kLongFile, true, "[####------] 45% 1234567 done in 12.3 s"},
        {80, kLongFile, true,
         "[Brivo] [####------] 45% valid 1234567 invalid 89 total 1234656 done in 12.3 s"},
        {200, veryLong, true,
         "[Brivo] Client address: 127.0.0.1:5000 E57 file: /mnt/folder-0/fol\u2026/folder-29/station-07.e57 "
         "[####------] 45% Elapsed Time: 12.345 seconds Scan: 2 valid 1234567 invalid 89 total 1234656 "
         "done in 12.3 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + (c.final ? " columns, final" : " columns"));
        EXPECT_EQ(FitStatusLine(readerParts(c.file, c.final), c.columns), c.line);
    }
}

TEST(StatusLineTest, LabelsGoWithTheirCountersAllOrNone) {
    // The labels differ in form on purpose: a colon, "Points" and "points" all vanish, and the
    // first word is shown in lower case. "State" stands beside a text that is no number, so it
    // keeps its spelling and stays even where the counters lose their labels.
    const std::vector<StatusPart> parts = {
        {StatusPartKind::Caption, "Count"},
        {StatusPartKind::Text, "1,234,567,890,123,456", "Total:"},
        {StatusPartKind::Text, "12", "Valid Points"},
        {StatusPartKind::Text, "345", "Invalid points"},
        {StatusPartKind::Text, "done", "State"}, // no counter: its label is part of its text
    };
    struct Case {
        std::size_t columns;
        const char* line;
    };
    // With labels the three counters need 27 + 1 + 8 + 1 + 11 = 48 columns. One column less drops
    // the labels, and caption, bare counters and state then fill exactly 47. At 20 the long
    // number, 21 columns wide, can't show, and the two others fit with labels in 8 + 1 + 11. At 19
    // they lose them and the caption returns.
    const Case cases[] = {
        {200, "[Count] total 1,234,567,890,123,456 valid 12 invalid 345 State done"},
        {48, "total 1,234,567,890,123,456 valid 12 invalid 345"},
        {47, "[Count] 1,234,567,890,123,456 12 345 State done"},
        {20, "valid 12 invalid 345"}, // the label of a counter that does not show goes with it
        {19, "[Count] 12 345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        EXPECT_EQ(FitStatusLine(parts, c.columns), c.line);
    }
}

TEST(StatusLineTest, ShortensInTheMiddleWithoutCuttingNumbersOrCharacters) {
    struct Case {
        const char* text;
        std::size_t columns;
        const char* shortened;
    };
    // The ellipsis takes one column and the ends share the rest, but neither end may stop inside a
    // number. At 20 columns the tail stays ":5000", because going further would cut into the
    // address, and the head gets 14. In the scan text the ten digits go as a whole, which leaves
    // one of 12 columns unused. Wide characters count two: at 14 columns the line uses 6 + 1 + 6 =
    // 13, as a fourth would need 15. Control characters become white space, and malformed bytes
    // become U+FFFD.
    const Case cases[] = {
        {"Client address: 127.0.0.1:5000", 12, "Client\u2026:5000"},
        {"Client address: 127.0.0.1:5000", 20,
         "Client address\u2026:5000"}, // the head takes what the tail leaves
        {"Scan 1234567890 of file", 12, "Scan \u2026 file"},
        {"Elapsed Time: 12.345 seconds", 20, "Elapsed Tim\u2026 seconds"},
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
        // The pointer and the count pass the single part as a sequence of one.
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
    // Progress and counter take 16 + 1 + 2 = 19 columns, and the caption with its space raises
    // that to 27, so at 26 the caption is missing. At 15 the progress alone is too wide, and the
    // smaller caption takes the room instead. The long text gets what is left after 28 columns: 12
    // at a width of 40, 22 at 50, and at 70 exactly the 42 it needs to stay whole.
    const Case cases[] = {
        {0, ""},
        {15, "[Brivo] 42"}, // the progress does not fit, the caption does
        {26, "[####------] 45% 42"},
        {27, "[Brivo] [####------] 45% 42"},
        {40, "[Brivo] A text\u2026tened [####------] 45% 42"},
        {50, "[Brivo] A text that\u2026 shortened [####------] 45% 42"},
        {70, "[Brivo] A text that is long enough to be shortened [####------] 45% 42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        EXPECT_EQ(FitStatusLine(parts, c.columns), c.line);
    }
}

TEST(StatusLineTest, PartsKeepTheirPlacesFromLineToLine) {
    struct Update {
        const char* progress;
        const char* scan;
        const char* valid;
        const char* line;
    };
    // The order of these updates matters, since each is fitted into the places left by the one
    // before. The first gives the file 24 columns and the scan 19. In the second the scan needs 20
    // and is shortened to 19. The third has a counter of five digits for a place of four, and
    // numbers are not shortened, so new places are made: 22 for the file and 20 for the scan. The
    // fourth pads a scan of 19 to those 20.
    const Update updates[] = {
        {"[####------] 45%", "Scan: 9 of 12 scans", "1234",
         "[Mirra] PTX file: /d\u2026tion-07.ptx [####------] 45% Scan: 9 of 12 scans valid 1234"},
        // The scan text grew: it is shortened in its place, and the file keeps its own.
        {"[#####-----] 50%", "Scan: 10 of 12 scans", "1240",
         "[Mirra] PTX file: /d\u2026tion-07.ptx [#####-----] 50% Scan: 10 \u2026 12 scans valid 1240"},
        // A counter outgrew its place: the line is laid out anew.
        {"[#####-----] 50%", "Scan: 10 of 12 scans", "12400",
         "[Mirra] PTX file: /\u2026ion-07.ptx [#####-----] 50% Scan: 10 of 12 scans valid 12400"},
        // A narrower text is padded to its place.
        {"[#####-----] 50%", "Scan: 9 of 12 scans", "12410",
         "[Mirra] PTX file: /\u2026ion-07.ptx [#####-----] 50% Scan: 9 of 12 scans  valid 12410"},
    };
    // One layout serves the whole loop. Created inside it, each line would be laid out afresh and
    // nothing would be kept in place.
    StatusLineLayout layout;
    for (const Update& update : updates) {
        SCOPED_TRACE(update.line);
        const std::vector<StatusPart> parts = {
            {StatusPartKind::Caption, "Mirra"},
            {StatusPartKind::Text, "PTX file: /data/scans/hall/station-07.ptx"},
            {StatusPartKind::Progress, update.progress},
            {StatusPartKind::Text, update.scan},
            {StatusPartKind::Text, update.valid, "Valid Points"},
        };
        EXPECT_EQ(layout.Fit(parts, 80), update.line);
    }
    // Laid out anew, the second line would have moved the file's end by a column.
    const std::vector<StatusPart> second = {
        {StatusPartKind::Caption, "Mirra"},
        {StatusPartKind::Text, "PTX file: /data/scans/hall/station-07.ptx"},
        {StatusPartKind::Progress, "[#####-----] 50%"},
        {StatusPartKind::Text, "Scan: 10 of 12 scans"},
        {StatusPartKind::Text, "1240", "Valid Points"},
    };
    // Without earlier places the scan gets its full 20 columns and the file 23, one less than the
    // 24 it kept in the loop.
    EXPECT_EQ(FitStatusLine(second, 80),
              "[Mirra] PTX file: /\u2026tion-07.ptx [#####-----] 50% Scan: 10 of 12 scans valid 1240");
    // The places of the last update would still hold the file to 22 columns. After the reset the
    // layout must agree with the free function, which has no memory.
    layout.Reset();
    EXPECT_EQ(layout.Fit(second, 80), FitStatusLine(second, 80));
}

} // namespace

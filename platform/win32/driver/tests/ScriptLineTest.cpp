// Script lines read into words, the dialog number and the rest-of-line words.
#include "platform/win32/driver/ScriptLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tvx::driver {
namespace {

// Each line is compared in all three results: the dialog number, the words and the error. A line
// with an error yields neither words nor a number.
TEST(ScriptLine, WordsDialogNumberAndRest) {
    struct Case {
        const char* line;
        std::optional<long> dialog;
        std::vector<std::string> words;
        const char* error;
    };
    // Separators collapse between ordinary words, but the text of "type" and "file" is one word:
    // from "type 1001  two  words " the blanks before "two" go, while those inside and at the end
    // stay. Only the line ending is cut off. "type 1001" gets no empty third word.
    const Case cases[] = {
        {"click 1", std::nullopt, {"click", "1"}, ""},
        {" \tclick\t 1  \r\n", std::nullopt, {"click", "1"}, ""},
        // A carriage return alone separates words like a blank (a script from another system).
        {"wait 10\rok", std::nullopt, {"wait", "10", "ok"}, ""},
        {"wait\r\r10\r", std::nullopt, {"wait", "10"}, ""},
        {"@1 ok", 1, {"ok"}, ""},
        {"@-1 ok", -1, {"ok"}, ""},
        {"@1\rok", 1, {"ok"}, ""},
        {"type 1001  two  words \r\n", std::nullopt, {"type", "1001", "two  words "}, ""},
        {"type 1001", std::nullopt, {"type", "1001"}, ""},
        {"file C:\\Orvalis Data\\a b.txt\r", std::nullopt, {"file", "C:\\Orvalis Data\\a b.txt"}, ""},
        {"@x ok", std::nullopt, {}, "bad dialog number"},
        {"@1", std::nullopt, {}, "bad dialog number"},
        {"@ ok", std::nullopt, {}, "bad dialog number"},
        {"", std::nullopt, {}, "empty step"},
        {" \r\n\t", std::nullopt, {}, "empty step"},
    };
    for (const Case& c : cases) {
        // A fresh result for each case, and the line is printed on a mismatch to tell which case
        // failed.
        const ScriptLine read = ReadScriptLine(c.line);
        EXPECT_EQ(read.dialog, c.dialog) << c.line;
        EXPECT_EQ(read.words, c.words) << c.line;
        EXPECT_EQ(read.error, c.error) << c.line;
    }
}

} // namespace
} // namespace tvx::driver

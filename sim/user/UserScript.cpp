/*
 * Turns script text into UserStep values and throws UserScriptError at the first line it can't
 * read. ReadUserScript cuts the text into lines and hands those with content to readStep, which
 * finds the first word in kCommands and lets a LineReader take the arguments. The reader removes
 * what it reads from the front of the remaining text, so the order of its calls must match the
 * order of the arguments on the line. End closes each step by refusing whatever is left over. The
 * views point into the caller's script, and a step owns its text as a copy.
 */
#include "sim/user/UserScript.h"

#include <charconv>
#include <optional>

namespace Sim::User {
namespace {

// Bounds item numbers as well as control ids.
constexpr int kHighestId = 65535;

struct Command {
    std::string_view name;
    StepKind kind;
};

// Names are compared whole and with case, so "Tab" is an unknown step. A new entry also needs a
// case in readStep, which decides what arguments it takes.
constexpr Command kCommands[] = {
    {"dialog", StepKind::Dialog},
    {"page", StepKind::Page},
    {"select", StepKind::Select},
    {"type", StepKind::Type},
    {"tab", StepKind::Tab},
    {"check", StepKind::Check},
    {"address", StepKind::Address},
    {"click", StepKind::Click},
    {"ok", StepKind::Ok},
    {"cancel", StepKind::Cancel},
    {"devicechange", StepKind::DeviceChange},
    {"expect", StepKind::Expect},
};

struct Expectation {
    std::string_view name;
    ExpectKind kind;
};

constexpr Expectation kExpectations[] = {
    {"enabled", ExpectKind::Enabled},   {"disabled", ExpectKind::Disabled}, {"checked", ExpectKind::Checked},
    {"selected", ExpectKind::Selected}, {"text", ExpectKind::Text},
};

// The first word of rest and what follows its one separating space.
std::pair<std::string_view, std::string_view> splitWord(std::string_view rest) {
    // Further spaces stay in the remainder: "type 5  x" types " x", while "select 1041  2" fails
    // because the item number is then read as an empty word.
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) {
        return {rest, {}};
    }
    return {rest.substr(0, space), rest.substr(space + 1)};
}

// The whole text must be the number: "12x" stops short of the end, and a value too large for int
// sets error. "-1" does parse, so it is the lowest bound that refuses it where negatives aren't
// allowed.
std::optional<int> numberOf(std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        return std::nullopt;
    }
    return value;
}

bool isDottedAddress(std::string_view text) {
    for (int field = 0; field < 4; ++field) {
        // The last field takes all that remains, so a fifth field is refused: in "10.0.0.7.8" it
        // is "7.8", which isn't a number. "10.0.0" fails one field earlier, as no dot follows its
        // third field. Fields longer than three characters are refused even when their value would
        // fit, as in "0010".
        const std::size_t dot = field < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos || dot == 0 || dot > 3 || !numberOf(text.substr(0, dot), 0, 255)) {
            return false;
        }
        text = field < 3 ? text.substr(dot + 1) : std::string_view();
    }
    return true;
}

class LineReader {
public:
    LineReader(std::size_t line, std::string_view rest) : m_line(line), m_rest(rest) {}

    int Id() { return Number("a control id", 0, kHighestId); }

    int Number(const char* what, int lowest, int highest) {
        const auto [word, rest] = splitWord(m_rest);
        const std::optional<int> value = numberOf(word, lowest, highest);
        if (!value) {
            fail(std::string("expected ") + what + ", found \"" + std::string(word) + "\"");
        }
        m_rest = rest;
        // Value is set here, since fail throws and never returns.
        return *value;
    }

    std::string_view Word(const char* what) {
        const auto [word, rest] = splitWord(m_rest);
        if (word.empty()) {
            fail(std::string("expected ") + what);
        }
        m_rest = rest;
        return word;
    }

    // The rest of the line; required unless empty text is allowed.
    std::string Text(bool mayBeEmpty) {
        if (m_rest.empty() && !mayBeEmpty) {
            fail("expected a text");
        }
        std::string text(m_rest);
        // Emptied so that End, which readStep calls for every kind of step, finds nothing to
        // refuse.
        m_rest = {};
        return text;
    }

    void End() {
        if (!m_rest.empty()) {
            fail("unexpected \"" + std::string(m_rest) + "\"");
        }
    }

    [[noreturn]] void fail(const std::string& fault) const { throw UserScriptError(m_line, fault); }

private:
    std::size_t m_line;
    std::string_view m_rest;
};

// A line that starts with a space has an empty first word and is refused as an unknown step;
// indentation isn't skipped.
UserStep readStep(std::size_t line, std::string_view text) {
    const auto [name, rest] = splitWord(text);
    LineReader reader(line, rest);
    UserStep step;
    step.line = line;
    const Command* command = nullptr;
    for (const Command& c : kCommands) {
        if (c.name == name) {
            command = &c;
        }
    }
    if (command == nullptr) {
        reader.fail("unknown step \"" + std::string(name) + "\"");
    }
    step.kind = command->kind;
    switch (step.kind) {
    case StepKind::Dialog:
    case StepKind::Page:
        step.text = reader.Text(false);
        break;
    case StepKind::Select:
        step.id = reader.Id();
        step.number = reader.Number("an item number", 0, kHighestId);
        break;
    case StepKind::Type:
        step.id = reader.Id();
        // "type 1102" and "type 1102 " both give the empty text, which leaves the edit cleared.
        step.text = reader.Text(true);
        break;
    case StepKind::Check:
        step.id = reader.Id();
        step.number = reader.Number("0 or 1", 0, 1);
        break;
    case StepKind::Address:
        step.id = reader.Id();
        step.text = reader.Word("an address");
        if (!isDottedAddress(step.text)) {
            reader.fail("expected an address A.B.C.D, found \"" + step.text + "\"");
        }
        break;
    case StepKind::Click:
        step.id = reader.Id();
        break;
    case StepKind::Expect: {
        step.id = reader.Id();
        const std::string_view what = reader.Word("enabled, disabled, checked, selected or text");
        const Expectation* expectation = nullptr;
        for (const Expectation& e : kExpectations) {
            if (e.name == what) {
                expectation = &e;
            }
        }
        if (expectation == nullptr) {
            reader.fail("unknown expectation \"" + std::string(what) + "\"");
        }
        step.expect = expectation->kind;
        // Enabled and disabled read no value, so "expect 5 enabled 1" gets as far as End and is
        // refused there for the "1".
        if (step.expect == ExpectKind::Checked) {
            step.number = reader.Number("a check state 0..2", 0, 2);
        } else if (step.expect == ExpectKind::Selected) {
            // Unlike select, this accepts -1.
            step.number = reader.Number("an item number or -1", -1, kHighestId);
        } else if (step.expect == ExpectKind::Text) {
            step.text = reader.Text(true);
        }
        break;
    }
    case StepKind::Tab:
    case StepKind::Ok:
    case StepKind::Cancel:
    case StepKind::DeviceChange:
        break;
    }
    reader.End();
    return step;
}

} // namespace

std::vector<UserStep> ReadUserScript(std::string_view script) {
    std::vector<UserStep> steps;
    std::size_t line = 0;
    while (!script.empty()) {
        // Counted before blank lines and comments are skipped, so the number in a fault is the
        // line's place in the script.
        ++line;
        const std::size_t end = script.find('\n');
        std::string_view text = script.substr(0, end);
        // A last line without a newline is still read. A newline at the very end leaves the script
        // empty and adds no further line.
        script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
        // Removed before the blank test, so an empty line with a Windows line end is skipped too,
        // and captions don't end in a carriage return.
        if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        if (text.empty() || text.front() == '#') {
            continue;
        }
        steps.push_back(readStep(line, text));
    }
    return steps;
}

} // namespace Sim::User

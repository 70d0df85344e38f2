/*
 * Rebuilds a ZArchive tree from JSON lines, one node per line. Each line runs through a fresh
 * LineParser, a state machine over SAX events that gathers the path, the name and the keys;
 * TreeBuilder then hangs the node into the tree. Lines must come in preorder, because the builder
 * remembers just the chain of nodes down to the last one placed. The first fault ends the read
 * with an ArchiveLinesError that carries the line number.
 */
#include "platform/vurav/ArchiveLines.h"
#include "platform/win32/TextConversion.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_set>
#include <vector>

namespace {

using Json = nlohmann::json;

// Windows-1252 bytes of a UTF-8 text; nullopt when the text holds a character the code page lacks.
std::optional<std::string> ToCp1252(const std::string& utf8) {
    std::string bytes = tvx::Utf16ToCp1252(tvx::Utf8ToUtf16(utf8));
    // A character that the code page lacks does not survive the way there and back, so comparing
    // the round trip with the input finds the loss.
    if (tvx::Cp1252ToUtf8(bytes) != utf8) {
        return std::nullopt;
    }
    return bytes;
}

// "/" as an empty list, "/0/12" as {0, 12}; nullopt for anything else.
std::optional<std::vector<std::size_t>> ParsePath(const std::string& text) {
    // The root needs its own case: in the loop below, a "/" with no digits after it is an error.
    if (text == "/") {
        return std::vector<std::size_t>{};
    }
    std::vector<std::size_t> path;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The bound lets one index more than the limit through: a path of 65 indices comes back
        // whole, so that add() can report it as too deep, while a 66th index ends the parse here.
        if (text[pos] != '/' || path.size() > kArchiveLinesMaxDepth) {
            return std::nullopt;
        }
        const char* first = text.data() + pos + 1;
        const char* last = text.data() + text.size();
        std::size_t index = 0;
        const auto [end, error] = std::from_chars(first, last, index);
        // A leading zero is refused so that each node has one spelling: "/0/12" passes, "/0/012"
        // does not. The error test comes first, so *first is looked at only when a digit was read.
        if (error != std::errc() || (*first == '0' && end - first > 1)) {
            return std::nullopt;
        }
        path.push_back(index);
        pos = static_cast<std::size_t>(end - text.data());
    }
    // An empty text never enters the loop. It must not return the empty list, which stands for the
    // root.
    if (path.empty()) {
        return std::nullopt;
    }
    return path;
}

// One line as the SAX events of {"node":PATH,"name":NAME,"keys":[[KEY,TYPE,VALUE(,PRECISION)],...]}.
class LineParser : public nlohmann::json_sax<Json> {
public:
    // The results for TreeBuilder: path is still unchecked text, while name and the keys' texts
    // are already Windows-1252 bytes.
    std::string path, name, fault;
    std::vector<ZArchiveKey> keys;

    // A handler that returns false stops sax_parse, so a value of a kind the format lacks ends the
    // line at once.
    bool null() override { return fail("a null where none belongs"); }
    bool boolean(bool) override { return fail("a boolean where none belongs"); }
    bool binary(binary_t&) override { return fail("binary data"); }

    bool number_integer(number_integer_t value) override { return integer(value); }
    bool number_unsigned(number_unsigned_t value) override {
        // A double takes the unsigned value directly, before the clamp below could change one
        // above INT64_MAX.
        if (m_state == State::KeyValue && m_type == 'd') {
            return wholeDouble(static_cast<double>(value));
        }
        // Clamping keeps a huge value huge, so that integer() refuses it. A plain cast would turn
        // 18446744073709551615 into -1, which would pass as an int.
        return integer(static_cast<std::int64_t>(std::min<std::uint64_t>(value, INT64_MAX)));
    }

    bool number_float(number_float_t, const string_t& text) override {
        if (m_state != State::KeyValue || m_type != 'd') {
            return fail("a floating-point number where none belongs");
        }
        // The parser hands the number's text with the C locale's decimal point in place of '.'.
        std::string number = text;
        // A JSON number holds digits, signs, an exponent letter and the point, so whatever else
        // stands here is the point: "2,5" becomes "2.5", which from_chars reads the same under any
        // locale.
        for (char& c : number) {
            if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '+' && c != 'e' &&
                c != 'E') {
                c = '.';
            }
        }
        double value = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (error != std::errc() || end != number.data() + number.size()) {
            return fail("a double out of range: " + number);
        }
        // The key goes in at once with precision -1. If the entry ends here, that stays; if a
        // fourth element follows, integer() replaces the key.
        keys.emplace_back(m_keyName, value, -1);
        m_state = State::KeyPrecision;
        return true;
    }

    bool string(string_t& text) override {
        switch (m_state) {
        case State::PathValue:
            path = text;
            m_state = State::NameKey;
            return true;
        case State::NameValue:
            return cp1252(text, name) && advance(State::KeysKey);
        case State::KeyName:
            if (!cp1252(text, m_keyName)) {
                return false;
            }
            m_state = State::KeyType;
            return true;
        case State::KeyType:
            if (text != "i" && text != "d" && text != "s") {
                return fail("an unknown key type \"" + text + "\"");
            }
            // The text is one of the three letters by now, so its first character is enough. It
            // decides which events KeyValue accepts.
            m_type = text[0];
            m_state = State::KeyValue;
            return true;
        case State::KeyValue:
            return keyText(text);
        default:
            return fail("a text where none belongs");
        }
    }

    // Start is left for good here, so a nested object fails wherever it stands.
    bool start_object(std::size_t) override { return expect(State::Start, State::PathKey); }
    bool end_object() override { return expect(State::End, State::Done); }

    bool key(string_t& text) override {
        // The fields have a fixed order, and the state says which one is due. A swapped or
        // repeated field therefore fails at its key.
        const struct {
            State at;
            const char* name;
            State next;
        } kFields[] = {{State::PathKey, "node", State::PathValue},
                       {State::NameKey, "name", State::NameValue},
                       {State::KeysKey, "keys", State::KeysValue}};
        for (const auto& field : kFields) {
            if (m_state == field.at) {
                return text == field.name ? advance(field.next)
                                          : fail(std::string(field.name)
                                                     .append(" expected, not \"")
                                                     .append(text)
                                                     .append("\""));
            }
        }
        return fail("a field after \"keys\"");
    }

    // The outer array leads from KeysValue to KeyList, each entry's array from KeyList to KeyName.
    // An array nested deeper finds neither state and fails.
    bool start_array(std::size_t) override {
        if (m_state == State::KeysValue) {
            return advance(State::KeyList);
        }
        return expect(State::KeyList, State::KeyName);
    }

    bool end_array() override {
        if (m_state == State::KeyList) {
            return advance(State::End);
        }
        // The precision is optional, so a double's entry may close while one is still awaited. In
        // earlier states the entry lacks its name, type or value.
        if (m_state == State::KeyPrecision || m_state == State::KeyEnd) {
            return advance(State::KeyList);
        }
        return fail("a key entry cut short");
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        return fail(std::string("bad JSON: ") + error.what());
    }

    bool complete() const { return m_state == State::Done; }

private:
    // What the next event has to be. For "keys":[["n","i",4]] the states run KeysValue, KeyList,
    // KeyName, KeyType, KeyValue, KeyEnd, then back to KeyList and on to End. A double passes
    // through KeyPrecision after its value.
    enum class State {
        Start,
        PathKey,
        PathValue,
        NameKey,
        NameValue,
        KeysKey,
        KeysValue,
        KeyList,
        KeyName,
        KeyType,
        KeyValue,
        KeyPrecision,
        KeyEnd,
        End,
        Done
    };

    // Keeps the first fault, which is the one nearest the cause, and returns false so that a
    // handler can stop the parse with "return fail(...)".
    bool fail(std::string text) {
        if (fault.empty()) {
            fault = std::move(text);
        }
        return false;
    }
    bool advance(State next) {
        m_state = next;
        return true;
    }
    bool expect(State at, State next) { return m_state == at ? advance(next) : fail("unexpected structure"); }

    bool cp1252(const std::string& utf8, std::string& bytes) {
        std::optional<std::string> converted = ToCp1252(utf8);
        if (!converted) {
            return fail("a text with characters outside Windows-1252");
        }
        bytes = std::move(*converted);
        return true;
    }

    // Serves the three places where an integer may stand: an int value, a double written without a
    // point, and a precision. Only the first and the last must fit 32 bits.
    bool integer(std::int64_t value) {
        const bool fits =
            value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
        if (m_state == State::KeyValue && m_type == 'i') {
            if (!fits) {
                return fail("an int outside 32 bits");
            }
            keys.emplace_back(m_keyName, static_cast<int>(value));
            return advance(State::KeyEnd);
        }
        if (m_state == State::KeyValue && m_type == 'd') {
            return wholeDouble(static_cast<double>(value));
        }
        if (m_state == State::KeyPrecision) {
            if (!fits) {
                return fail("a precision outside 32 bits");
            }
            // A key's precision cannot be set afterwards, so the key is rebuilt: ["c","d",50.0,3]
            // is first stored with -1, then replaced by 50.0 with 3. KeyPrecision is entered only
            // right after a double was appended, so back() exists and doubleValue() is not null.
            keys.back() = ZArchiveKey(m_keyName, *keys.back().doubleValue(), static_cast<int>(value));
            return advance(State::KeyEnd);
        }
        return fail("an integer where none belongs");
    }

    // A double written without a point: a number is a number.
    bool wholeDouble(double value) {
        keys.emplace_back(m_keyName, value, -1);
        return advance(State::KeyPrecision);
    }

    bool keyText(const std::string& text) {
        if (m_type == 'd') {
            constexpr double kInf = std::numeric_limits<double>::infinity();
            // JSON has no numbers for these values, so they come as texts. The spelling must match
            // exactly; even "50.0" in quotes is refused.
            const struct {
                const char* text;
                double value;
            } kSpecial[] = {
                {"nan", std::numeric_limits<double>::quiet_NaN()}, {"inf", kInf}, {"-inf", -kInf}};
            for (const auto& special : kSpecial) {
                if (text == special.text) {
                    keys.emplace_back(m_keyName, special.value, -1);
                    return advance(State::KeyPrecision);
                }
            }
            return fail("a double expected, not \"" + text + "\"");
        }
        if (m_type != 's') {
            return fail("an int expected, not a text");
        }
        std::string bytes;
        if (!cp1252(text, bytes)) {
            return false;
        }
        keys.emplace_back(m_keyName, std::move(bytes));
        return advance(State::KeyEnd);
    }

    State m_state = State::Start;
    char m_type = 0;
    // Must last until the entry ends, since integer() needs it again to rebuild a key with its
    // precision.
    std::string m_keyName;
};

// Reads one line of at most kArchiveLinesMaxLine bytes; false at the end of the input.
bool ReadLine(std::istream& in, std::string& line, std::size_t number) {
    line.clear();
    // Reading byte by byte from the buffer lets the length be checked before a byte is stored. It
    // also bypasses the stream's state flags, so the end shows only in the return value.
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // A last line without a line end still counts, while a file that ends in one yields no
            // extra empty line.
            return !line.empty();
        }
        // A blank line also returns true and then fails as bad JSON. A '\r' before the line end
        // stays in the line, where JSON takes it as white space.
        if (c == '\n') {
            return true;
        }
        // Exactly 16777216 bytes are allowed, the line end not counted; the next byte throws.
        if (line.size() == kArchiveLinesMaxLine) {
            throw ArchiveLinesError(number, "a line longer than 16 MiB");
        }
        line += static_cast<char>(c);
    }
}

// Takes the lines' nodes through add() in file order, then gives the tree away through finish().
// Once the root exists, m_chain holds one node more than m_path has indices, and m_chain[k] is the
// node at level k.
class TreeBuilder {
public:
    void add(std::size_t number, LineParser& parsed) {
        const std::optional<std::vector<std::size_t>> path = ParsePath(parsed.path);
        if (!path) {
            throw ArchiveLinesError(number, "a bad node path \"" + parsed.path + "\"");
        }
        if (path->size() > kArchiveLinesMaxDepth) {
            throw ArchiveLinesError(number, "a node deeper than 64 levels");
        }
        ZArchive& node = place(number, *path);
        node.setName(ZString(std::move(parsed.name)));
        // appendKey does not look for an earlier key of the same name, so duplicates must be found
        // here. A throw leaves the node unfinished, but the tree is then dropped together with the
        // builder.
        std::unordered_set<std::string_view> names;
        for (const ZArchiveKey& key : parsed.keys) {
            if (!names.insert(key.name()).second) {
                throw ArchiveLinesError(number, "a duplicate key \"" + std::string(key.name()) + "\"");
            }
        }
        node.reserveKeys(parsed.keys.size());
        for (ZArchiveKey& key : parsed.keys) {
            node.appendKey(std::move(key));
        }
    }

    std::unique_ptr<ZArchive> finish() {
        if (!m_root) {
            throw ArchiveLinesError(1, "no root node");
        }
        return std::move(m_root);
    }

private:
    // The node of path: the root first, then always the next child of a node on the current chain.
    ZArchive& place(std::size_t number, const std::vector<std::size_t>& path) {
        if (!m_root) {
            if (!path.empty()) {
                throw ArchiveLinesError(number, "the root node \"/\" is missing");
            }
            m_root = std::make_unique<ZArchive>();
            m_chain = {m_root.get()};
            return *m_root;
        }
        if (path.empty()) {
            throw ArchiveLinesError(number, "a second root node");
        }
        const std::size_t depth = path.size();
        // The parent must lie on the last node's chain. After "/0/1", the paths "/0/1/0", "/0/2"
        // and "/1" fit, but "/1/0" does not, as its 1 differs from the 0 before. The depth test
        // comes first and keeps std::equal inside m_path.
        if (depth > m_path.size() + 1 || !std::equal(path.begin(), path.end() - 1, m_path.begin())) {
            throw ArchiveLinesError(number, "a node out of order (its parent is not the last node's chain)");
        }
        ZArchive& parent = *m_chain[depth - 1];
        // Children are numbered from 0 without gaps, so the next index equals the count so far: a
        // lower one was already placed, a higher one skips a node.
        const std::size_t expected = parent.getChildren().size();
        if (path.back() != expected) {
            throw ArchiveLinesError(number, path.back() < expected ? "a duplicate node"
                                                                   : "a missing node before this one");
        }
        ZArchive& child = parent.createChild();
        // Cuts the chain back to the parent before adding the child: placing "/1" after "/0/1"
        // shrinks three nodes to the root, then adds the new one. The pointers stay valid because
        // each parent holds its children through unique_ptr.
        m_chain.resize(depth);
        m_chain.push_back(&child);
        m_path.assign(path.begin(), path.end());
        return child;
    }

    std::unique_ptr<ZArchive> m_root;
    std::vector<ZArchive*> m_chain; // the nodes from the root to the last one placed
    std::vector<std::size_t> m_path;
};

} // namespace

std::unique_ptr<ZArchive> ReadArchiveLines(std::istream& in) {
    TreeBuilder builder;
    std::string line;
    for (std::size_t number = 1; ReadLine(in, line, number); ++number) {
        LineParser parser;
        // The final true makes the parse strict: anything but white space after the object is an
        // error.
        const bool parsed = Json::sax_parse(line, &parser, nlohmann::json::input_format_t::json, true);
        if (!parsed || !parser.complete()) {
            throw ArchiveLinesError(number, parser.fault.empty() ? "an incomplete node line" : parser.fault);
        }
        builder.add(number, parser);
    }
    return builder.finish();
}

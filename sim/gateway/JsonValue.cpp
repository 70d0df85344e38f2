/*
 * Parses JSON by recursive descent in a single pass over the text. One position and one line
 * counter are shared by the parsing methods, each of which starts at its value's first character
 * and leaves the position just behind its last. parseValue chooses by the first character, and
 * objects and arrays call back into it one level deeper. The first fault ends the parse with a
 * JsonInputError, so no partial value is returned.
 */
#include "sim/gateway/JsonValue.h"

#include "platform/win32/TextConversion.h"

namespace Sim::Gateway {
namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    JsonValue Document() {
        JsonValue value = parseValue(0);
        skipBlanks();
        // Without this check, a second value such as the 2 in "1 2" would be dropped silently.
        if (m_at != m_text.size()) {
            fail("text after the value");
        }
        return value;
    }

private:
    // Reports the line the parser has reached, which for a container can lie below the line it
    // starts on.
    [[noreturn]] void fail(const std::string& fault) const { throw JsonInputError(m_line, fault); }

    // The one place that counts lines. That is enough because a raw newline inside a text is
    // rejected and the other tokens cannot hold one.
    void skipBlanks() {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '\n') {
                ++m_line;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                return;
            }
            ++m_at;
        }
    }

    // Skips blanks first, so afterwards the position stands on the returned character and a caller
    // may step over it with a plain increment.
    char peek() {
        skipBlanks();
        if (m_at == m_text.size()) {
            fail("the text ends early");
        }
        return m_text[m_at];
    }

    void expect(char c) {
        if (peek() != c) {
            fail(std::string("expected '") + c + "'");
        }
        ++m_at;
    }

    void word(std::string_view expected) {
        // substr shortens itself at the end of the text, so a cut-off "tru" compares unequal
        // instead of reading past the end.
        if (m_text.substr(m_at, expected.size()) != expected) {
            fail("unknown word");
        }
        m_at += expected.size();
    }

    JsonValue parseValue(std::size_t depth) {
        // Checked before anything is read, which bounds the recursion. The outermost value has
        // depth 0, so a value at depth 32 still passes and one at depth 33 fails.
        if (depth > kJsonMaxDepth) {
            fail("nested too deeply");
        }
        JsonValue value;
        const char c = peek();
        // Taken after peek has skipped the blanks and before the content is parsed, since both can
        // move the line counter.
        value.line = m_line;
        if (c == '{') {
            value.kind = JsonValue::Kind::Object;
            parseObject(value, depth);
        } else if (c == '[') {
            value.kind = JsonValue::Kind::Array;
            parseArray(value, depth);
        } else if (c == '"') {
            value.kind = JsonValue::Kind::Text;
            value.text = parseText();
        } else if (c == 't' || c == 'f') {
            value.kind = JsonValue::Kind::Boolean;
            value.boolean = c == 't';
            word(c == 't' ? "true" : "false");
        } else if (c == 'n') {
            word("null");
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            value.kind = JsonValue::Kind::Number;
            // The digits stay unconverted, so the range and the base type are left to whoever
            // reads the value.
            value.text = parseNumber();
        } else {
            fail("expected a value");
        }
        return value;
    }

    void parseObject(JsonValue& value, std::size_t depth) {
        ++m_at;
        if (peek() == '}') {
            ++m_at;
            return;
        }
        while (true) {
            // This also rejects a trailing comma: in {"a":1,} the loop comes back here and finds
            // the brace instead of a key.
            if (peek() != '"') {
                fail("expected a key");
            }
            std::string key = parseText();
            if (value.Find(key) != nullptr) {
                fail("the key \"" + key + "\" is given twice");
            }
            expect(':');
            value.members.push_back(JsonMember{std::move(key), parseValue(depth + 1)});
            if (peek() == '}') {
                ++m_at;
                return;
            }
            expect(',');
        }
    }

    void parseArray(JsonValue& value, std::size_t depth) {
        ++m_at;
        if (peek() == ']') {
            ++m_at;
            return;
        }
        while (true) {
            // After a comma a value must follow, so [1,] fails in parseValue at the bracket.
            value.items.push_back(parseValue(depth + 1));
            if (peek() == ']') {
                ++m_at;
                return;
            }
            expect(',');
        }
    }

    unsigned hexDigits() {
        // The position never exceeds the text's size, so this subtraction cannot wrap around.
        if (m_text.size() - m_at < 4) {
            fail("a \\u escape is cut short");
        }
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_at++];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) {
                fail("a \\u escape with a non-hex digit");
            }
            // For "00e9" the value runs through 0, 0, 14 and 14 * 16 + 9 = 233.
            value = value * 16 + static_cast<unsigned>(digit);
        }
        return value;
    }

    std::string parseText() {
        ++m_at; // the opening quote
        std::string out;
        while (true) {
            if (m_at == m_text.size()) {
                fail("a text without its closing quote");
            }
            const char c = m_text[m_at++];
            if (c == '"') {
                return out;
            }
            // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character
            // would be negative there and be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                fail("a control character in a text");
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at == m_text.size()) {
                fail("a text without its closing quote");
            }
            const char escape = m_text[m_at++];
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                out += escape;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                out += tvx::Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(hexDigits())));
                break;
            default:
                fail("an unknown escape");
            }
        }
    }

    std::string parseNumber() {
        // The position is on a minus sign or a digit here, as parseValue has seen it. "-1.5e+3" is
        // consumed as sign, digits, fraction and exponent, while "1." and "1e" fail for want of
        // digits.
        const std::size_t start = m_at;
        const auto digits = [this] {
            const std::size_t from = m_at;
            while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9') {
                ++m_at;
            }
            if (m_at == from) {
                fail("a number without digits");
            }
        };
        if (m_text[m_at] == '-') {
            ++m_at;
        }
        digits();
        if (m_at < m_text.size() && m_text[m_at] == '.') {
            ++m_at;
            digits();
        }
        if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            ++m_at;
            if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-')) {
                ++m_at;
            }
            digits();
        }
        return std::string(m_text.substr(start, m_at - start));
    }

    // A view of the caller's text, which must outlive the parse; the values built from it hold
    // their own copies.
    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_line = 1;
};

} // namespace

const JsonValue* JsonValue::Find(std::string_view key) const {
    // The binding is a reference, so the returned pointer leads into members and is valid until
    // that vector changes. A value that is not an object has no members and gives null.
    for (const auto& [name, value] : members) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

JsonValue ParseJson(std::string_view text) {
    return Parser(text).Document();
}

} // namespace Sim::Gateway

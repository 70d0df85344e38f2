// A small strict JSON reader for scenario files: objects (no duplicate keys), arrays, texts, numbers
// (kept as their text), true, false and null. Every value knows the line it starts on, so that the
// readers built on it name the line of a fault. (The archive files' reader uses nlohmann-json's SAX
// parser, which suits their one-object-per-line form; its events do not tell where a value stands in
// a file of many lines.)
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Sim::Gateway {

// A fault of a JSON file or of what it describes, with its 1-based line.
class JsonInputError : public std::runtime_error {
public:
    JsonInputError(std::size_t line, const std::string& fault)
        : std::runtime_error("line " + std::to_string(line) + ": " + fault) {}
};

struct JsonMember;

struct JsonValue {
    enum class Kind { Null, Boolean, Number, Text, Array, Object };

    Kind kind = Kind::Null;
    std::size_t line = 1;
    bool boolean = false;
    std::string text; // a text's UTF-8, or a number as written
    std::vector<JsonValue> items;
    std::vector<JsonMember> members; // in the file's order

    // The member of that key, or null when it is absent.
    const JsonValue* Find(std::string_view key) const;
};

struct JsonMember {
    std::string key;
    JsonValue value;
};

// The deepest nesting a file may hold.
inline constexpr std::size_t kJsonMaxDepth = 32;

// Reads one JSON value that fills the whole text (blanks around it allowed); throws JsonInputError.
JsonValue ParseJson(std::string_view text);

} // namespace Sim::Gateway
